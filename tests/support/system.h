// What tests need of the machine.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "geometry/platform.h"

namespace Trivolex {

/// Runs the action on a stack of 1 MB, which is what a host's thread has on Windows.
void onSmallStack(const std::function<void()>& action);

/// What the action writes to the file it is given.
std::string textWrittenBy(const std::function<void(std::FILE*)>& action);

/// A file name in a folder of its own, which is deleted with this object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::u8string& name = u8"file");
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    const wchar_t* name() const { return wideName_.c_str(); }
    const std::filesystem::path& path() const { return path_; }
    /// The bytes as they are.
    std::string read() const;
    /// With the platform's line ends turned into '\n'.
    std::string readText() const;
    void write(const std::string& bytes) const;
    /// Only for a name in ASCII.
    File open(const char* mode) const { return File(std::fopen(path_.string().c_str(), mode)); }

private:
    std::filesystem::path path_;
    std::wstring wideName_;
};

}  // namespace Trivolex
