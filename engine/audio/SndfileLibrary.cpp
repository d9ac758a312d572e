/*
 * Defines the libsndfile functions the engine calls, each forwarding to one shared LazyLibrary.
 */
#include "engine/audio/SndfileLibrary.h"

#include <sndfile.h>

namespace eng {

LazyLibrary& SndfileLibrary::Instance() {
    // Built once, on the first call, even if several threads arrive together.
    static LazyLibrary lib({"libsndfile.so.1", "libsndfile.so"}, "libsndfile");
    return lib;
}

}  // namespace eng

// Each entry gives return type, name, typed parameters and bare arguments; the signature has to
// agree with the declaration in sndfile.h.
GLORBIT_FORWARD(eng::SndfileLibrary::Instance(), SNDFILE*, sf_open,
                (const char* path, int mode, SF_INFO* info), (path, mode, info))
GLORBIT_FORWARD(eng::SndfileLibrary::Instance(), int, sf_close, (SNDFILE * file), (file))
GLORBIT_FORWARD(eng::SndfileLibrary::Instance(), int, sf_error, (SNDFILE * file), (file))
GLORBIT_FORWARD(eng::SndfileLibrary::Instance(), const char*, sf_strerror, (SNDFILE * file), (file))
GLORBIT_FORWARD(eng::SndfileLibrary::Instance(), sf_count_t, sf_readf_float,
                (SNDFILE * file, float* ptr, sf_count_t frames), (file, ptr, frames))
GLORBIT_FORWARD(eng::SndfileLibrary::Instance(), sf_count_t, sf_seek,
                (SNDFILE * file, sf_count_t frames, int whence), (file, frames, whence))
