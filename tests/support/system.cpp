/*
 * Gives tests a thread with a small stack, and temporary files that are removed with their folder.
 * textWrittenBy joins the steps for a file: create, hand to the action, close, read back.
 */
#include "support/system.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <fstream>
#include <random>
#include <sstream>

namespace Trivolex {
namespace {

std::string contentsOf(const std::filesystem::path& path, std::ios::openmode mode) {
    std::ostringstream contents;
    // An empty or missing file gives an empty string.
    contents << std::ifstream(path, mode).rdbuf();
    return contents.str();
}

/// Whatever the locale.
std::wstring wideNameOf(const std::filesystem::path& path) {
    // Where wchar_t is wider than char16_t, each code point goes into one wchar_t.
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) return path.wstring();
    const std::u32string codePoints = path.u32string();
    return {codePoints.begin(), codePoints.end()};
}

}  // namespace

void onSmallStack(const std::function<void()>& action) {
    // Without captures, the lambda converts to the plain function pointer that pthread_create
    // takes. Exceptions are caught inside it, because one that left the thread's start function
    // would end the program.
    const auto run = [](void* argument) -> void* {
        EXPECT_NO_THROW((*static_cast<const std::function<void()>*>(argument))());
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&action)), 0);
    // The thread uses the action through a pointer, so it must finish before this function
    // returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

std::string textWrittenBy(const std::function<void(std::FILE*)>& action) {
    const TemporaryFile temporary;
    {
        // The inner scope closes the file, and so flushes its buffer, before it is read.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.path().string().c_str(), "wb"),
                                                                   std::fclose);
        action(file.get());
    }
    return temporary.read();
}

TemporaryFile::TemporaryFile(const std::u8string& name)
    : path_(std::filesystem::temp_directory_path() / ("trivolex-" + std::to_string(std::random_device()())) / name),
      wideName_(wideNameOf(path_)) {
    std::filesystem::create_directory(path_.parent_path());
}

TemporaryFile::~TemporaryFile() {
    // With an error code, remove_all reports a failed deletion without throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_.parent_path(), ignored);
}

std::string TemporaryFile::read() const { return contentsOf(path_, std::ios::binary); }

std::string TemporaryFile::readText() const { return contentsOf(path_, std::ios::in); }

void TemporaryFile::write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

}  // namespace Trivolex
