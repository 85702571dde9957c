// The base of an object of which the program keeps one in a global slot, so
// that code anywhere can reach it: the constructor fills the slot and the
// destructor empties it. Callers test the slot for null before every use.
#pragma once

template <typename T> class InstanceSlot {
public:
    // The slot: the object, or null before it is made and after it is gone.
    static T** Instance()
    {
        static T* slot = nullptr;
        return &slot;
    }
    // What the slot holds now.
    static T* Current() { return *Instance(); }

protected:
    explicit InstanceSlot(T* self) : self_(self) { *Instance() = self; }
    // A newer object that took the slot over keeps it.
    ~InstanceSlot()
    {
        if (*Instance() == self_)
            *Instance() = nullptr;
    }
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

private:
    T* self_;
};
