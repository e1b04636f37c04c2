// The size of the program's picture: the display mode the main form asks for,
// the form's client area, and the coordinates its controls are placed in.
#pragma once

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
