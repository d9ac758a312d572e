#pragma once
// A linked GLSL ES 3.00 program with cached uniform locations.
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

class Shader {
public:
    // Sources without the "#version" and default precision lines (added here). Null, with the compiler's log,
    // on failure.
    static std::unique_ptr<Shader> Compile(const std::string& vertexSrc, const std::string& fragmentSrc);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Use() const;
    int Uniform(const std::string& name);  // -1 when absent
    void SetInt(const std::string& name, int v);
    void SetMat4(const std::string& name, const float* columnMajor16);
    unsigned Handle() const { return program_; }

private:
    Shader() = default;
    unsigned program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace eng
