/*
 * Checks the kernel layer's file access where letter case matters: names with backslashes or in
 * another case find the real file, folders and missing names are refused, lines come without their
 * ends, a folder loads as a resource library while a native shared library is refused without
 * running, and GetModuleFileNameA truncates to its buffer. Each FilesTest starts in a fresh
 * temporary folder.
 */
#include "platform/kernel/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/Module.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  // The first line ends in CR LF, the second in LF, and then 5000 characters follow with no line
  // end.
  void SetUp() override {
    fs::create_directories(fRoot / "Graphics");
    std::ofstream(fRoot / "CONFIG.CFG") << "LEVEL 5\r\nECHO hi\n" << std::string(5000, 'x');
    std::ofstream(fRoot / "Graphics" / "Back.bmp") << "BM";
  }
  // fFolder must stay declared before fRoot, whose initializer reads fFolder.Path().
  test::TTempFolder fFolder{"vipla-files"};
  fs::path fRoot = fFolder.Path();
};

TEST_F(FilesTest, FindsNamesWithBackslashesAndAnotherCase) {
  std::string root = fRoot.string();
  EXPECT_EQ(kernel::ResolvePath(root + "\\graphics\\BACK.BMP"), root + "/Graphics/Back.bmp");
  EXPECT_EQ(kernel::ResolvePath(root + "/config.cfg"), root + "/CONFIG.CFG");
  // A part matching nothing is kept as given, with slashes for backslashes.
  EXPECT_EQ(kernel::ResolvePath(root + "\\nope\\x"), root + "/nope/x");
  EXPECT_NE(kernel::OpenForRead(root + "\\Config.Cfg"), nullptr);
}

TEST_F(FilesTest, RefusesFoldersAndMissingFiles) {
  EXPECT_EQ(kernel::OpenForRead(fRoot.string()), nullptr);
  EXPECT_EQ(kernel::OpenForRead(fRoot.string() + "/missing"), nullptr);
  EXPECT_EQ(kernel::OpenForRead(""), nullptr);
}

TEST_F(FilesTest, ReadsLinesWholeWithoutTheirEnds) {
  kernel::TFilePtr f = kernel::OpenForRead(fRoot.string() + "/CONFIG.CFG");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(kernel::ReadLine(f.get()), "LEVEL 5");
  EXPECT_EQ(kernel::ReadLine(f.get()), "ECHO hi");
  EXPECT_EQ(kernel::ReadLine(f.get())->size(), 5000u);
  EXPECT_EQ(kernel::ReadLine(f.get()), std::nullopt);
}

// A folder loads as a module whose resources are the files inside, found by name and extension in
// any case.
TEST_F(FilesTest, FolderLibrariesLoadAndMissingOnesFail) {
  HMODULE lib = LoadLibraryA((fRoot / "Graphics").c_str());
  ASSERT_NE(lib, nullptr);
  EXPECT_GE(reinterpret_cast<std::uintptr_t>(lib), 32u);
  EXPECT_EQ(kernel::FindResourceFile(lib, "BACK", ".bmp"), (fRoot / "Graphics" / "Back.bmp").string());
  EXPECT_EQ(kernel::FindResourceFile(lib, "none", ".bmp"), "");
  EXPECT_TRUE(FreeLibrary(lib));
  EXPECT_EQ(LoadLibraryA((fRoot / "none.dll").c_str()), nullptr);
  EXPECT_EQ(LoadLibraryA((fRoot / "CONFIG.CFG").c_str()), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
}

TEST(NativeLibraries, AreRefusedAndNeverRun) {
  // A script may name any file beside the game as a resource library: a real
  // shared library there is a regular file like any other, not code to run.
  ASSERT_TRUE(fs::is_regular_file(VIPLA_NATIVE_LIBRARY));
  // Cleared first, so only a load in this test can set the marker that NativeLibrary.cpp's static
  // object writes.
  unsetenv("VIPLA_NATIVE_LIBRARY_RAN");
  EXPECT_EQ(LoadLibraryA(VIPLA_NATIVE_LIBRARY), nullptr);
  EXPECT_EQ(std::getenv("VIPLA_NATIVE_LIBRARY_RAN"), nullptr) << "the library's code ran";
  EXPECT_EQ(kernel::LoadedLibraryCount(), 0);
}

TEST(ModuleFileName, GivesTheProgramsPathTruncatedToTheBuffer) {
  char buffer[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  EXPECT_GT(n, 0u);
  EXPECT_EQ(std::string(buffer, n), kernel::ProgramFileName());
  char small[4];
  // With four bytes, three characters fit and the fourth holds the terminating zero, which the
  // count leaves out.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 4), 3u);
  EXPECT_EQ(small[3], '\0');
}
