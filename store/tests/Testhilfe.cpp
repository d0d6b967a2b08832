#include "Testhilfe.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace testhilfe {
namespace fs = std::filesystem;

TempOrdner::TempOrdner() {
    vorher_ = fs::current_path().string();
    std::string muster = (fs::temp_directory_path() / "wochora-test-XXXXXX").string();
    char* p = ::mkdtemp(muster.data());
    if (!p) throw std::runtime_error("mkdtemp");
    pfad_ = p;
    fs::current_path(pfad_);
}

TempOrdner::~TempOrdner() {
    std::error_code ec;
    fs::current_path(vorher_, ec);
    fs::remove_all(pfad_, ec);
}

std::vector<std::string> AufzeichnenderMelder::texte() const {
    std::vector<std::string> t;
    for (const auto& m : meldungen) t.push_back(m.text);
    return t;
}

void Zeitzone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
}

std::vector<unsigned char> DateiBytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void DateiSchreiben(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void DateizeitVerschieben(const std::string& name, int sekunden) {
    struct stat st{};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    const timespec zeiten[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + sekunden, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), zeiten, 0), 0);
}

} // namespace testhilfe
