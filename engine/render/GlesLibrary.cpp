/*
 * Ties the OpenGL ES functions the engine calls to one shared library object. Instance() owns that
 * object, and the list below it names each function once, with its signature, for GLORBIT_FORWARD.
 * Code that draws keeps calling the usual gl names with the types from the GL header, while the
 * choice of library file stays in this one place. A GL function newly used by the engine gets its
 * own entry in the list.
 */
#include "engine/render/GlesLibrary.h"

#include "engine/render/GL.h"

namespace eng {

// The object is a function-local static, so it is built at the first call and not at program
// start. An entry point reached from another file's static initialiser therefore still finds it
// constructed, whatever order the files are initialised in. The language also guarantees that two
// threads arriving at once build it a single time. Every entry in the list asks for it through
// this method, so they all share one object.
LazyLibrary& GlesLibrary::Instance() {
    // Two file names for the same library: the first carries the ABI version, 2, and is the one a
    // runtime package installs; the plain name is usually a link that comes with development
    // packages. DriverPreload names the same libGLESv2.so.2 in its list, so a change of the first
    // name here belongs there too, or the preload would map a library other than the one used. The
    // last argument is a readable label, not a file.
    static LazyLibrary lib({"libGLESv2.so.2", "libGLESv2.so"}, "OpenGL ES");
    // A reference to the static itself, so callers must not delete it or keep it past the end of
    // the program: statics whose construction finished before this one's are destroyed after it.
    return lib;
}

}  // namespace eng

// An entry gives the library, return type, name, parameter list and argument list. The lists stand
// in parentheses so that their commas do not split the macro's arguments. The argument list must
// repeat the parameter names in the same order: GLenum and GLuint are both unsigned int, so for
// glBindBuffer a swapped (buffer, target) would still compile. A function without parameters takes
// (void) and (), since void cannot be passed in a call. Types follow the prototypes in gl3.h,
// which callers compile against. The list stands outside namespace eng because GL's names are
// global, and is kept in alphabetical order.
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glActiveTexture, (GLenum texture), (texture))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glAttachShader, (GLuint program, GLuint shader),
                (program, shader))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBindBuffer, (GLenum target, GLuint buffer),
                (target, buffer))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBindFramebuffer, (GLenum target, GLuint framebuffer),
                (target, framebuffer))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer),
                (target, renderbuffer))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBindTexture, (GLenum target, GLuint texture),
                (target, texture))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBindVertexArray, (GLuint array), (array))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBlendFuncSeparate,
                (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),
                (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glBufferData,
                (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), GLenum, glCheckFramebufferStatus, (GLenum target), (target))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glClear, (GLbitfield mask), (mask))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glClearColor,
                (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glClearStencil, (GLint s), (s))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glColorMask,
                (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glCompileShader, (GLuint shader), (shader))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), GLuint, glCreateProgram, (void), ())
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), GLuint, glCreateShader, (GLenum type), (type))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteBuffers, (GLsizei n, const GLuint* buffers),
                (n, buffers))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteFramebuffers,
                (GLsizei n, const GLuint* framebuffers), (n, framebuffers))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteProgram, (GLuint program), (program))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteRenderbuffers,
                (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteShader, (GLuint shader), (shader))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteTextures, (GLsizei n, const GLuint* textures),
                (n, textures))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays),
                (n, arrays))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDisable, (GLenum cap), (cap))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glDrawElements,
                (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glEnable, (GLenum cap), (cap))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glEnableVertexAttribArray, (GLuint index), (index))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glFinish, (void), ())
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glFramebufferRenderbuffer,
                (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
                (target, attachment, renderbuffertarget, renderbuffer))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers),
                (n, framebuffers))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers),
                (n, renderbuffers))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGenTextures, (GLsizei n, GLuint* textures),
                (n, textures))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGenVertexArrays, (GLsizei n, GLuint* arrays),
                (n, arrays))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), GLenum, glGetError, (void), ())
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGetProgramInfoLog,
                (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
                (program, bufSize, length, infoLog))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGetProgramiv,
                (GLuint program, GLenum pname, GLint* params), (program, pname, params))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGetShaderInfoLog,
                (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),
                (shader, bufSize, length, infoLog))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glGetShaderiv,
                (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), GLint, glGetUniformLocation,
                (GLuint program, const GLchar* name), (program, name))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glLinkProgram, (GLuint program), (program))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glPixelStorei, (GLenum pname, GLint param),
                (pname, param))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glReadPixels,
                (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
                (x, y, width, height, format, type, pixels))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glRenderbufferStorage,
                (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
                (target, internalformat, width, height))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glScissor,
                (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glShaderSource,
                (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),
                (shader, count, string, length))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glStencilFunc, (GLenum func, GLint ref, GLuint mask),
                (func, ref, mask))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glStencilMask, (GLuint mask), (mask))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass),
                (fail, zfail, zpass))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glTexImage2D,
                (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                 GLint border, GLenum format, GLenum type, const void* pixels),
                (target, level, internalformat, width, height, border, format, type, pixels))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glTexParameteri,
                (GLenum target, GLenum pname, GLint param), (target, pname, param))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glUniform1i, (GLint location, GLint v0), (location, v0))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glUniformMatrix4fv,
                (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                (location, count, transpose, value))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glUseProgram, (GLuint program), (program))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glVertexAttribPointer,
                (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                 const void* pointer),
                (index, size, type, normalized, stride, pointer))
GLORBIT_FORWARD(eng::GlesLibrary::Instance(), void, glViewport,
                (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
