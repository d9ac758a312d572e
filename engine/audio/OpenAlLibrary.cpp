/*
 * Defines the OpenAL functions the engine calls, under their usual names, as forwards to one
 * shared library object. Other code includes the AL headers and calls alSourcePlay and the rest as
 * normal. OpenAlContext::Create loads the library first and gives up when that fails, so the
 * contexts it makes, and the voices and streams on them, come after a successful load.
 */
#include "engine/audio/OpenAlLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace eng {

// The static is built on the first call, and only once even if several threads arrive together.
// Create and the forwards below all go through this one object, so what Create loads is what they
// use.
LazyLibrary& OpenAlLibrary::Instance() {
    // The versioned name is the one a runtime install normally provides; the plain name is usually
    // a link that comes with the development files.
    static LazyLibrary lib({"libopenal.so.1", "libopenal.so"}, "OpenAL");
    return lib;
}

}  // namespace eng

// Each entry gives the library, the return type, the function name, its parameters and the
// arguments to pass on. The types must match the declarations in al.h and alc.h. The two lists
// must also agree in order: swapping size and freq here, both ALsizei, would still compile but
// pass wrong values. An OpenAL function the engine starts to call needs its own entry, while
// extension functions go through alcGetProcAddress.
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alBufferData,
                (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
                (buffer, format, data, size, freq))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alDeleteBuffers, (ALsizei n, const ALuint* buffers),
                (n, buffers))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alDeleteSources, (ALsizei n, const ALuint* sources),
                (n, sources))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alGenBuffers, (ALsizei n, ALuint* buffers),
                (n, buffers))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alGenSources, (ALsizei n, ALuint* sources),
                (n, sources))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALenum, alGetError, (void), ())
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alGetSourcef,
                (ALuint source, ALenum param, ALfloat* value), (source, param, value))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alGetSourcei,
                (ALuint source, ALenum param, ALint* value), (source, param, value))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alListenerf, (ALenum param, ALfloat value),
                (param, value))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSource3f,
                (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),
                (source, param, value1, value2, value3))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourcePause, (ALuint source), (source))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourcePlay, (ALuint source), (source))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourceQueueBuffers,
                (ALuint source, ALsizei nb, const ALuint* buffers), (source, nb, buffers))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourceRewind, (ALuint source), (source))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourceStop, (ALuint source), (source))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourceUnqueueBuffers,
                (ALuint source, ALsizei nb, ALuint* buffers), (source, nb, buffers))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourcef, (ALuint source, ALenum param, ALfloat value),
                (source, param, value))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alSourcei, (ALuint source, ALenum param, ALint value),
                (source, param, value))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALCboolean, alcCloseDevice, (ALCdevice * device), (device))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALCcontext*, alcCreateContext,
                (ALCdevice * device, const ALCint* attrlist), (device, attrlist))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void, alcDestroyContext, (ALCcontext * context), (context))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALCcontext*, alcGetCurrentContext, (void), ())
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), void*, alcGetProcAddress,
                (ALCdevice * device, const ALCchar* funcname), (device, funcname))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), const ALCchar*, alcGetString,
                (ALCdevice * device, ALCenum param), (device, param))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALCboolean, alcIsExtensionPresent,
                (ALCdevice * device, const ALCchar* extname), (device, extname))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALCboolean, alcMakeContextCurrent, (ALCcontext * context),
                (context))
GLORBIT_FORWARD(eng::OpenAlLibrary::Instance(), ALCdevice*, alcOpenDevice, (const ALCchar* devicename),
                (devicename))
