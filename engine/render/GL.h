#pragma once
// The one place the render folder includes OpenGL ES; never include this from a public header.
#include <GLES3/gl3.h>
