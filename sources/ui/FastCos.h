// A cosine from a table of 640 values over [0, pi], for the container
// panel's slide, where a few thousandths do not show.
#pragma once

float FastCos(float angle);
