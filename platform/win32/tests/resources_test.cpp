// The resources every program of the back end carries (resources/pelmora.rc): the icon with an
// image for each size Windows asks for between 100 % and 400 % scaling, and the manifest that
// names the supported systems and the DPI awareness the back end's scaling is built for.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <string_view>

namespace {

#pragma pack(push, 2)
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

std::string_view ResourceBytes(const wchar_t* name, const wchar_t* type) {
  const HRSRC found = FindResourceW(nullptr, name, type);
  if (found == nullptr) return {};
  const HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return {};
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

TEST(ProgramResources, TheIconHasAnImageForEachSizeFrom16To256) {
  const std::string_view group = ResourceBytes(L"DEFAULT_ICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), sizeof(GroupIconHeader));
  const auto* header = reinterpret_cast<const GroupIconHeader*>(group.data());
  ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + header->count * sizeof(GroupIconEntry));
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
  std::set<int> sizes;
  for (WORD i = 0; i < header->count; ++i) {
    const int size = entries[i].width == 0 ? 256 : entries[i].width;
    EXPECT_EQ(entries[i].height == 0 ? 256 : entries[i].height, size);
    EXPECT_EQ(entries[i].bitCount, 32) << size << " pixels: with an alpha channel";
    sizes.insert(size);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));

  // Each size loads as itself, not as another image stretched.
  for (const int size : sizes) {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"DEFAULT_ICON", IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(ProgramResources, TheManifestNamesWindows7To11AndPerMonitorAwareness) {
  const std::string_view manifest = ResourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_FALSE(manifest.empty());
  const std::string text(manifest);
  for (const char* system : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // 7
                             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // 8
                             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // 8.1
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {  // 10 and 11
    EXPECT_NE(text.find(std::string("<supportedOS Id=\"") + system + "\"/>"), std::string::npos)
        << system;
  }
  EXPECT_NE(text.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
  EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos);
  EXPECT_EQ(text.find("gdiScaling"), std::string::npos)
      << "the program scales itself; the system must not scale it again";
}

}  // namespace
