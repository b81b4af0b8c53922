// The shipped programs as Windows reads them: version information, manifest and icons,
// read back from bin/Tamsel.exe and bin/Warvel.exe; and the guardian's signature.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "signature.h"
#include "test_support.h"

namespace {

using testing_support::BinPath;

// A program under test: its four-part fixed version with the most significant part first, and the
// numeric id of its one icon group.
struct Program {
    const wchar_t* name;  // also the file's base name
    WORD fixedVersion[4];
    WORD iconGroup;
};

// Lets gtest print a parameter by its name in failure messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Program& p) {
    return out << testing::PrintToString(std::wstring(p.name));
}

const Program kPrograms[] = {
    {L"Tamsel", {1, 0, 0, 1}, 101},
    {L"Warvel", {1, 0, 1, 0}, 106},
};

constexpr WORD kChineseSimplified = 0x0804;
// The version block name "080404b0" checked below is these two values as four hex digits each:
// 0x0804, and 1200 = 0x04b0.
constexpr WORD kUnicodeCodePage = 1200;
// Expected icon sizes in pixels, in the order the group entries must list them.
const int kIconSizes[] = {256, 128, 64, 48, 32, 16};

// The executable loaded for its resources only.
class ResourceModule {
public:
    // Loading as a data file and image resource runs no code from the executable and exposes only
    // its resources; a failed load leaves m_module null, which every test checks through get().
    explicit ResourceModule(const std::wstring& path)
        : m_module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceModule() {
        if (m_module) FreeLibrary(m_module);
    }
    // Copying is deleted because the destructor frees the handle, and two copies would free it
    // twice.
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    HMODULE get() const { return m_module; }

    // The bytes of one resource; empty when it does not exist.
    std::string Bytes(LPCWSTR type, LPCWSTR name) const {
        // FindResourceW takes the name before the type, the reverse of the order Bytes receives
        // them in.
        HRSRC found = FindResourceW(m_module, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(m_module, found);
        const char* data = static_cast<const char*>(LockResource(loaded));
        // The bytes are copied into the string, so the result stays valid after the module is
        // freed.
        return data ? std::string(data, SizeofResource(m_module, found)) : std::string();
    }

    std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name) const {
        std::vector<WORD> languages;
        // AddLanguage pushes each language the resource exists in; a missing resource leaves the
        // list empty.
        EnumResourceLanguagesW(m_module, type, name, AddLanguage, reinterpret_cast<LONG_PTR>(&languages));
        return languages;
    }

    // Numeric names of every resource of a type.
    std::vector<WORD> Ids(LPCWSTR type) const {
        std::vector<WORD> ids;
        EnumResourceNamesW(m_module, type, AddId, reinterpret_cast<LONG_PTR>(&ids));
        return ids;
    }

private:
    // Returning TRUE keeps the enumeration going over every entry.
    static BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
        return TRUE;
    }
    // A named (not numeric) resource counts as 0.
    static BOOL CALLBACK AddId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
        // For example, MAKEINTRESOURCE(101) is recorded as 101, and a string name is recorded as
        // 0.
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(
            IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 0);
        return TRUE;
    }

    HMODULE m_module;
};

class ProgramResourcesTest : public ::testing::TestWithParam<Program> {
protected:
    // The parameter's name plus ".exe", resolved inside the bin directory by BinPath.
    std::wstring Path() const { return BinPath(std::wstring(GetParam().name) + L".exe"); }
};

// Reads one string from a StringFileInfo block, for example \StringFileInfo\080404b0\FileVersion;
// a failed query gives "(missing)" so the EXPECT shows a readable mismatch instead of
// dereferencing null.
std::wstring VersionString(const std::vector<BYTE>& info, const std::wstring& block, const wchar_t* key) {
    void* value = nullptr;
    UINT length = 0;
    std::wstring path = L"\\StringFileInfo\\" + block + L"\\" + key;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"(missing)";
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST_P(ProgramResourcesTest, VersionInformation) {
    const Program& program = GetParam();
    DWORD ignored = 0;
    // The handle out-parameter is not used; a size of zero means the file has no version resource.
    DWORD size = GetFileVersionInfoSizeW(Path().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(Path().c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Guards the field reads below against a block shorter than the structure.
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    // The signature value Windows places at the start of every VS_FIXEDFILEINFO; a mismatch means
    // the root query did not land on the fixed info.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const WORD* v = program.fixedVersion;
    // MAKELONG takes the low word first, so v[0] lands in the high word: for {1, 0, 1, 0}, both
    // the MS and the LS words are 0x00010000.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(v[1], v[0])));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(v[3], v[2])));
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(v[1], v[0])));
    EXPECT_EQ(fixed->dwProductVersionLS, static_cast<DWORD>(MAKELONG(v[3], v[2])));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // One translation: Chinese (Simplified), Unicode; its string block carries the names.
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // Exactly one language and code page pair of two WORDs, so no second translation exists to be
    // chosen.
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], kChineseSimplified);
    EXPECT_EQ(translation[1], kUnicodeCodePage);

    const std::wstring name = program.name;
    const std::wstring block = L"080404b0";
    EXPECT_EQ(VersionString(info, block, L"FileVersion"), L"1.0.1.0");
    EXPECT_EQ(VersionString(info, block, L"ProductVersion"), L"1.0.1.0");
    EXPECT_EQ(VersionString(info, block, L"FileDescription"), name);
    EXPECT_EQ(VersionString(info, block, L"ProductName"), name);
    EXPECT_EQ(VersionString(info, block, L"InternalName"), name + L".exe");
    EXPECT_EQ(VersionString(info, block, L"OriginalFilename"), name + L".exe");

    // The resource itself is stored under that language.
    ResourceModule module(Path());
    ASSERT_TRUE(module.get());
    // Comparing against a one-element vector also rules out copies of the resource under any other
    // language.
    EXPECT_EQ(module.Languages(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO)), std::vector<WORD>{kChineseSimplified});
}

TEST_P(ProgramResourcesTest, ManifestAsksForNoElevation) {
    ResourceModule module(Path());
    ASSERT_TRUE(module.get());
    // Exactly one manifest, the one the loader reads for a program.
    EXPECT_EQ(module.Ids(RT_MANIFEST), std::vector<WORD>{1});
    // One language as well, so the manifest exists as exactly one copy.
    EXPECT_EQ(module.Languages(RT_MANIFEST, MAKEINTRESOURCEW(1)).size(), 1u);
    const std::string manifest = module.Bytes(RT_MANIFEST, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());

    // A plain text search with no XML parse; the trailing space keeps the match off longer element
    // names.
    const std::string::size_type element = manifest.find("<requestedExecutionLevel ");
    ASSERT_NE(element, std::string::npos) << manifest;
    // Searching again from element + 1 would find a second such element; none may exist.
    EXPECT_EQ(manifest.find("<requestedExecutionLevel ", element + 1), std::string::npos);
    // Cuts from the element to its closing '>'; if there is none, find gives npos and substr
    // clamps to the rest of the manifest.
    const std::string attributes = manifest.substr(element, manifest.find('>', element) - element);
    EXPECT_NE(attributes.find("level=\"asInvoker\""), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("uiAccess=\"false\""), std::string::npos) << attributes;
}

// The text of the first element with this local name in the namespace `uri` (the
// manifest may bind the namespace to any prefix, or make it the default); null when absent.
const wchar_t* ElementInNamespace(const pugi::xml_node& node, const wchar_t* localName, const wchar_t* uri,
                                  std::wstring inheritedDefault = L"") {
    // The recursion goes depth first in document order, so the first match returned is also the
    // first in the document.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        // Each element starts with its parent's default namespace and replaces it with its own
        // xmlns attribute when it has one.
        std::wstring defaultUri = inheritedDefault;
        if (pugi::xml_attribute xmlns = child.attribute(L"xmlns")) defaultUri = xmlns.value();
        const std::wstring name = child.name();
        const size_t colon = name.find(L':');
        std::wstring childUri = defaultUri;
        if (colon != std::wstring::npos) {
            // A prefix declared on this element or an ancestor.
            const std::wstring attribute = L"xmlns:" + name.substr(0, colon);
            childUri.clear();
            // Walks from the element upward and stops at the nearest declaration of the prefix; an
            // undeclared prefix leaves the URI empty, which matches no non-empty uri.
            for (pugi::xml_node at = child; at && childUri.empty(); at = at.parent())
                childUri = at.attribute(attribute.c_str()).value();
        }
        const std::wstring local = colon == std::wstring::npos ? name : name.substr(colon + 1);
        // child_value returns the element's first text child, so only the first run of text is
        // read if comments or elements split it.
        if (local == localName && childUri == uri) return child.child_value();
        // Descendants inherit this element's default namespace whether or not the element itself
        // is prefixed.
        if (const wchar_t* found = ElementInNamespace(child, localName, uri, defaultUri)) return found;
    }
    return nullptr;
}

std::wstring Trimmed(const wchar_t* text) {
    // A null input reads as empty.
    std::wstring s = text ? text : L"";
    const size_t begin = s.find_first_not_of(L" \t\r\n");
    // Empty or all-whitespace text gives an empty string.
    if (begin == std::wstring::npos) return L"";
    return s.substr(begin, s.find_last_not_of(L" \t\r\n") - begin + 1);
}

// Matched as exact strings against the namespace each element resolves to.
constexpr wchar_t kDpiAware2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t kDpiAwareness2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// Tamsel draws its skin at the monitor's DPI: Windows 10 1703 and later read dpiAwareness
// (first known value wins), older systems dpiAware ("true/pm": per-monitor on 8.1, system
// aware before). Warvel has no window and declares nothing.
TEST(ManifestTest, TamselDeclaresPerMonitorV2WithFallBacksWarvelNothing) {
    for (const Program& program : kPrograms) {
        const bool tamsel = std::wstring(program.name) == L"Tamsel";
        SCOPED_TRACE(testing::PrintToString(std::wstring(program.name)));
        ResourceModule module(BinPath(std::wstring(program.name) + L".exe"));
        ASSERT_TRUE(module.get());
        const std::string bytes = module.Bytes(RT_MANIFEST, MAKEINTRESOURCEW(1));
        pugi::xml_document manifest;
        // The resource is parsed as UTF-8 whatever its XML declaration says.
        ASSERT_TRUE(manifest.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8));
        const pugi::xml_node assembly = manifest.document_element();
        ASSERT_STREQ(assembly.name(), L"assembly");

        // Both lookups run for each program, so the check that the guardian declares neither uses
        // the same search.
        const wchar_t* awareness = ElementInNamespace(assembly, L"dpiAwareness", kDpiAwareness2016);
        const wchar_t* aware = ElementInNamespace(assembly, L"dpiAware", kDpiAware2005);
        if (!tamsel) {
            EXPECT_EQ(awareness, nullptr);
            EXPECT_EQ(aware, nullptr);
            continue;
        }
        ASSERT_NE(awareness, nullptr) << bytes;
        ASSERT_NE(aware, nullptr) << bytes;
        std::vector<std::wstring> values;
        std::wstring list = awareness;
        // Splits on commas. Because begin may equal size, a trailing comma adds an empty last
        // entry and fails the comparison. For example, "PerMonitorV2, PerMonitor" (24 units) has a
        // comma at 12, giving "PerMonitorV2"; from begin 13 no comma follows, so " PerMonitor"
        // trims to "PerMonitor", and begin 25 ends the loop.
        for (size_t begin = 0; begin <= list.size();) {
            size_t comma = list.find(L',', begin);
            if (comma == std::wstring::npos) comma = list.size();
            values.push_back(Trimmed(list.substr(begin, comma - begin).c_str()));
            begin = comma + 1;
        }
        // Order matters: PerMonitorV2 must come first and PerMonitor second.
        EXPECT_EQ(values, (std::vector<std::wstring>{L"PerMonitorV2", L"PerMonitor"}));
        EXPECT_EQ(Trimmed(aware), L"true/pm");
    }
}

#pragma pack(push, 2)
// A group icon resource is this 6-byte header followed by count entries.
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// One entry per image, naming its RT_ICON resource by id; the pack of 2 makes it 14 bytes, where
// natural alignment would pad it to 16.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

TEST_P(ProgramResourcesTest, IconGroupHoldsEverySizeIn32Bits) {
    const Program& program = GetParam();
    ResourceModule module(Path());
    ASSERT_TRUE(module.get());
    // The only group, so it is the program's icon.
    EXPECT_EQ(module.Ids(RT_GROUP_ICON), std::vector<WORD>{program.iconGroup});

    const std::string group = module.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(program.iconGroup));
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    // Type 1 marks icons, as opposed to 2 for cursors.
    EXPECT_EQ(header->type, 1);
    ASSERT_EQ(header->count, std::size(kIconSizes));
    // Checks that every entry fits before any is read: six entries need 6 + 6 × 14 = 90 bytes.
    ASSERT_GE(group.size(), sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
    const auto* entries = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));

    std::vector<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        const IconGroupEntry& entry = entries[i];
        // A width byte of 0 stands for 256, which does not fit in a BYTE.
        const int size = entry.width == 0 ? 256 : entry.width;
        SCOPED_TRACE(testing::Message() << size << " pixels");
        sizes.push_back(size);
        EXPECT_EQ(entry.height, entry.width);
        EXPECT_EQ(entry.bitCount, 32);

        const std::string image = module.Bytes(RT_ICON, MAKEINTRESOURCEW(entry.id));
        // The size the group records must equal the size of the image resource it names.
        ASSERT_EQ(image.size(), entry.bytesInRes);
        // The 256-pixel image must be PNG-compressed, and the smaller ones must be DIBs.
        if (size == 256) {
            ASSERT_GE(image.size(), 24u);
            EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
            // IHDR: width and height, big-endian, at bytes 16 and 20.
            auto bigEndian = [&](size_t at) {
                return (BYTE(image[at]) << 24) | (BYTE(image[at + 1]) << 16) | (BYTE(image[at + 2]) << 8) |
                       BYTE(image[at + 3]);
            };
            // Offset 16 is the 8-byte signature, plus the 4-byte chunk length, plus the 4-byte
            // IHDR tag.
            EXPECT_EQ(bigEndian(16), 256);
            EXPECT_EQ(bigEndian(20), 256);
        } else {
            ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
            const auto* bitmap = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
            EXPECT_EQ(bitmap->biSize, sizeof(BITMAPINFOHEADER));
            EXPECT_EQ(bitmap->biWidth, size);
            EXPECT_EQ(bitmap->biHeight, 2 * size);  // colour and mask
            EXPECT_EQ(bitmap->biBitCount, 32);
        }

        // Windows can make an icon of it at that size.
        HANDLE icon = LoadImageW(module.get(), MAKEINTRESOURCEW(program.iconGroup), IMAGE_ICON, size, size, 0);
        EXPECT_TRUE(icon);
        // An icon from LoadImageW without LR_SHARED belongs to the caller, so it is destroyed
        // here.
        if (icon) DestroyIcon(static_cast<HICON>(icon));
    }
    // Checks the order as well: the entries must run from 256 down to 16.
    EXPECT_EQ(sizes, std::vector<int>(std::begin(kIconSizes), std::end(kIconSizes)));
}

// Runs each TEST_P once for every entry of kPrograms.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramResourcesTest, ::testing::ValuesIn(kPrograms));

// The kid desktop starts only a guardian signed in the maker's name: the build signs it.
TEST(ShippedGuardian, IsSignedByTheMaker) {
    std::wstring subject;
    ASSERT_TRUE(ReadSignerSubject(BinPath(L"Warvel.exe"), subject));
    // The subject must equal kMakerNameEnglish exactly, and IsMakerSigned must accept the same
    // file.
    EXPECT_EQ(subject, kMakerNameEnglish);
    EXPECT_TRUE(IsMakerSigned(BinPath(L"Warvel.exe")));
}

// The master password is kept as its digest only: `strings Tamsel.exe` must not show it,
// in bytes nor in UTF-16.
TEST(ShippedDesktop, HoldsNoMasterPasswordAsText) {
    const std::string program = testing_support::ReadFileBytes(BinPath(L"Tamsel.exe"));
    // The lower bound on size keeps a truncated or empty read from passing the searches trivially.
    ASSERT_GT(program.size(), 100000u);
    const std::string password = "qz740391";
    std::string wide;
    // Following each char with a zero byte gives its UTF-16LE form, which holds for ASCII text.
    for (char c : password) wide += std::string{c, '\0'};
    EXPECT_EQ(program.find(password), std::string::npos);
    EXPECT_EQ(program.find(wide), std::string::npos);
}

}  // namespace
