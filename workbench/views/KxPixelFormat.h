// The pixel formats a display offers for OpenGL windows, described the way the 3-D windows rate
// them, and the display's own choice for a request.
#pragma once

#include "platform/types.h"

#include <vector>

class QSurfaceFormat;

constexpr DWORD PFD_DOUBLEBUFFER = 0x0001;
constexpr DWORD PFD_STEREO = 0x0002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x0004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x0020;
// Rendered in software.
constexpr DWORD PFD_GENERIC_FORMAT = 0x0040;

constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;

struct KxPixelFormat {
    DWORD flags = 0;
    BYTE pixelType = PFD_TYPE_RGBA;
    // Red, green and blue bits together; alpha is counted apart.
    int colorBits = 0;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
};

// The formats of the display the program runs on, in the display's order (a format's index is its
// position + 1). Empty where the platform does not list them (then its own choice stands).
std::vector<KxPixelFormat> KxDescribePixelFormats();

// The display's choice for a request: the index of the first format that has every flag of the
// request and its pixel type; 0 when none has.
int KxChoosePixelFormat(const std::vector<KxPixelFormat>& formats, const KxPixelFormat& request);

// The surface format that asks Qt for a context with the described buffers, starting from the
// program's default format.
QSurfaceFormat KxSurfaceFormat(const KxPixelFormat& format);
