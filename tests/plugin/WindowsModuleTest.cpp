// SPDX-License-Identifier: GPL-3.0-or-later
// What a Windows host sees of the DLL besides the effect: its export table
// and its version resource.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "LoadedPlugin.h"

namespace tamzor::test {
namespace {

// The module stays loaded while a test looks at its image in memory.
class LoadedModule : public ::testing::Test {
protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before its body; GetLastError gives the loader's error
    // code.
    module = LoadLibraryA(TAMZOR_PLUGIN_PATH);
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, hence the null check.
    if (module != nullptr) FreeLibrary(module);
  }
  // An HMODULE is the base address of the mapped image, so the relative addresses in its headers
  // are added to it.
  const unsigned char* image() const { return reinterpret_cast<const unsigned char*>(module); }

  HMODULE module = nullptr;
};

TEST_F(LoadedModule, ExportsExactlyItsTwoEntryPointsByName) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image());
  // e_lfanew is the offset of the NT headers from the start of the image.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image() + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(directory.VirtualAddress, 0u);
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(image() + directory.VirtualAddress);
  // AddressOfNames points to NumberOfNames relative addresses, one for each NUL-terminated export
  // name.
  const auto* nameOffsets = reinterpret_cast<const DWORD*>(image() + exports->AddressOfNames);
  std::set<std::string> names;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.insert(reinterpret_cast<const char*>(image() + nameOffsets[i]));
  // Set equality fails on any extra name as well as a missing one; exports that have only an
  // ordinal carry no name and are not counted.
  EXPECT_EQ(names, (std::set<std::string>{"VSTPluginMain", "main"}));
}

// A string of the version resource's US English, Unicode block.
std::string versionString(const std::vector<char>& block, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  // A missing string reads as "(missing)", so the comparison fails with readable text.
  if (!VerQueryValueA(block.data(), path.c_str(), &value, &length) || value == nullptr) return "(missing)";
  return static_cast<const char*>(value);
}

TEST(WindowsModule, VersionResourceNamesTheProductItsVendorAndVersion) {
  const DWORD size = GetFileVersionInfoSizeA(TAMZOR_PLUGIN_PATH, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(TAMZOR_PLUGIN_PATH, 0, size, block.data()));

  auto plugin = loadBuiltPlugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(versionString(block, "ProductName"), plugin->productString());
  EXPECT_EQ(versionString(block, "CompanyName"), plugin->vendorString());
  EXPECT_EQ(versionString(block, "OriginalFilename"), "Dravik_Tamzor_Head_v1_0.dll");
  EXPECT_EQ(versionString(block, "ProductVersion"), TAMZOR_PROJECT_VERSION);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" yields the VS_FIXEDFILEINFO block; its dwSignature must equal the fixed
  // value that Windows defines.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

}  // namespace
}  // namespace tamzor::test
