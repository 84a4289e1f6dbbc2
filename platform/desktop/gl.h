// The OpenGL 3.3 core declarations for the desktop front end's .cpp files (no loader: the
// system's libOpenGL exports the core functions). Private to platform/desktop.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <string>

namespace desktop::gl {

// Compiles and links a program from vertex and fragment sources; 0 with `error` set on failure.
GLuint buildProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace desktop::gl
