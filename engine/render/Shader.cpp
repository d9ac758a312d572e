/*
 * Turns a pair of GLSL sources into one linked GL program and sets its uniforms by name. Compile
 * builds both stages, links them and hands back an owner whose destructor deletes the program. The
 * setters go through Uniform, which asks GL for a name once and then answers from a map. They
 * write to the program currently in use, so Use() must come before SetInt or SetMat4.
 */
#include "engine/render/Shader.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GL.h"

namespace eng {
namespace {

GLuint CompileStage(GLenum stage, const std::string& src) {
    // The version directive has to come first in the source, so both lines go in front of the
    // caller's text.
    std::string full =
        std::string("#version 300 es\n") +
        (stage == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n") + src;
    GLuint s = glCreateShader(stage);
    const char* p = full.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so data() is a valid empty string even when the driver has no
        // log.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error(std::string("shader: compile failed: ") + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::unique_ptr<Shader> Shader::Compile(const std::string& vertexSrc, const std::string& fragmentSrc) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSrc);
    // Skipped once the vertex stage fails, so on failure only vs can be left to delete.
    GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragmentSrc) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // GL only flags an attached shader for deletion; it is freed along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        Log::Error(std::string("shader: link failed: ") + log.data());
        glDeleteProgram(prog);
        return nullptr;
    }
    std::unique_ptr<Shader> sh(new Shader());
    sh->program_ = prog;
    return sh;
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::Use() const {
    glUseProgram(program_);
}

int Shader::Uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name.c_str());
    // A miss (-1) is cached too; GL ignores writes to location -1.
    uniforms_.emplace(name, loc);
    return loc;
}

void Shader::SetInt(const std::string& name, int v) {
    glUniform1i(Uniform(name), v);
}
void Shader::SetMat4(const std::string& name, const float* m) {
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, m);
}

}  // namespace eng
