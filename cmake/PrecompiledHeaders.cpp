// The source the precompiled headers' owners compile: their headers are all
// they are for.
