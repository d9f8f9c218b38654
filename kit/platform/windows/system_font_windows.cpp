// Installed fonts on Windows: the fonts the registry lists (the Windows fonts folder and the user's), matched by the family names inside each file.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kit/text/system_font.h"

namespace kit {

namespace {

struct InstalledFace {
    std::vector<std::string> families;  // every family name the file gives, folded to lower case
    std::string file;
    int index = 0;
    int weight = 400;
    bool italic = false;
};

bool scanned = false;
std::vector<InstalledFace> installed;

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

// Names compare without regard to ASCII case, as fontconfig and Windows compare them.
std::string Fold(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::wstring FontsFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path) == S_OK) folder = path;
    CoTaskMemFree(path);
    if (folder.empty()) {
        wchar_t windows[MAX_PATH];
        const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
        if (n > 0 && n < MAX_PATH) folder = std::wstring(windows, n) + L"\\Fonts";
    }
    return folder;
}

bool IsOutlineFontFile(const std::wstring& name)
{
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos) return false;
    std::wstring ext = name.substr(dot);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(towlower(c));
    return ext == L".ttf" || ext == L".ttc" || ext == L".otf" || ext == L".otc";
}

// The font files a registry key lists: value data is a file name in the fonts folder or a full path
// (fonts installed for one user).
void ListRegistryFonts(HKEY root, const std::wstring& folder, std::vector<std::wstring>* files)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLength = 512;
        wchar_t data[MAX_PATH * 2];
        DWORD dataBytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        std::wstring file = data;
        if (!IsOutlineFontFile(file)) continue;
        const bool absolute = file.size() > 2 && (file[1] == L':' || (file[0] == L'\\' && file[1] == L'\\'));
        files->push_back(absolute ? file : folder + L"\\" + file);
    }
    RegCloseKey(key);
}

// Family names in the name table: the Microsoft entries in UTF-16 (every language, so that
// "メイリオ" finds Meiryo on a Windows in any language), then FreeType's own.
void ReadFamilies(FT_Face face, InstalledFace* entry)
{
    std::set<std::string> names;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
        if (name.platform_id != TT_PLATFORM_MICROSOFT ||
            (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_UCS_4)) {
            continue;
        }
        std::wstring wide;
        for (FT_UInt b = 0; b + 1 < name.string_len; b += 2) {
            wide.push_back(static_cast<wchar_t>((name.string[b] << 8) | name.string[b + 1]));
        }
        if (!wide.empty()) names.insert(Fold(Utf8(wide)));
    }
    if (face->family_name) names.insert(Fold(face->family_name));
    entry->families.assign(names.begin(), names.end());
}

// Reads every installed outline font's names once; later lookups search what was read.
void ScanInstalledFonts()
{
    scanned = true;
    const std::wstring folder = FontsFolder();
    std::vector<std::wstring> files;
    ListRegistryFonts(HKEY_LOCAL_MACHINE, folder, &files);
    ListRegistryFonts(HKEY_CURRENT_USER, folder, &files);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    for (const std::wstring& wide : files) {
        const std::string file = Utf8(wide);
        FT_Long faces = 1;
        for (FT_Long i = 0; i < faces; ++i) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, file.c_str(), i, &face) != 0) break;
            faces = face->num_faces;
            if (FT_IS_SCALABLE(face)) {
                InstalledFace entry;
                entry.file = file;
                entry.index = static_cast<int>(i);
                entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                if (os2 && os2->version != 0xFFFF && os2->usWeightClass > 0) {
                    entry.weight = os2->usWeightClass;
                } else if (face->style_flags & FT_STYLE_FLAG_BOLD) {
                    entry.weight = 700;
                }
                ReadFamilies(face, &entry);
                installed.push_back(std::move(entry));
            }
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
}

}  // namespace

bool FindSystemFont(const char* face, int weight, bool italic, std::string* file, int* index)
{
    if (!scanned) ScanInstalledFonts();
    const std::string wanted = Fold(face);
    const InstalledFace* best = nullptr;
    int bestScore = 0;
    for (const InstalledFace& entry : installed) {
        if (std::find(entry.families.begin(), entry.families.end(), wanted) == entry.families.end()) continue;
        // The slant counts more than any difference of weight, as in fontconfig's matching.
        const int score = std::abs(entry.weight - weight) + (entry.italic != italic ? 10000 : 0);
        if (!best || score < bestScore) {
            best = &entry;
            bestScore = score;
        }
    }
    if (!best) return false;
    *file = best->file;
    *index = best->index;
    return true;
}

void ReleaseSystemFonts()
{
    installed.clear();
    installed.shrink_to_fit();
    scanned = false;
}

}  // namespace kit
