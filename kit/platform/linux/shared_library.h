// A shared library opened by hand: calls into Xlib and ALSA, which SDL loads itself, without linking them.
#pragma once

#include <dlfcn.h>

#include <utility>

namespace kit {

class SharedLibrary {
public:
    enum class Open {
        IfLoaded,  // only when the program has it already (SDL loaded it); no new library comes in
        Load,      // loaded now if need be, its symbols kept to itself
    };

    SharedLibrary() = default;
    SharedLibrary(const char* name, Open how)
        : handle_(dlopen(name, how == Open::IfLoaded ? RTLD_LAZY | RTLD_NOLOAD : RTLD_LAZY | RTLD_LOCAL))
    {
    }
    SharedLibrary(SharedLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept
    {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() { Close(); }

    explicit operator bool() const { return handle_ != nullptr; }

    // The function `name` as type `Function` (a function pointer), or null when the library lacks it.
    template <typename Function>
    Function Symbol(const char* name) const
    {
        return handle_ ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
    }

    // Leaves the library open for good: for handlers it keeps, which must outlive every call.
    void Keep() { handle_ = nullptr; }

    void Close()
    {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }

private:
    void* handle_ = nullptr;
};

}  // namespace kit
