// The SDL window's picture chooser on Windows: the system's file dialog (IFileOpenDialog) on a thread of its own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "kit/input/input.h"
#include "kit/kit.h"
#include "kit/platform/picture_kinds.h"
#include "kit/platform/sdl/desktop.h"

namespace kit {
namespace {

// The dialog is modal over the game's window, which Windows disables meanwhile; the game's own
// thread goes on pumping its messages and running its frames.
struct Chooser {
    // A program ending without the backend's shutdown must not end in std::terminate.
    ~Chooser()
    {
        if (thread.joinable()) thread.detach();
    }
    HWND owner = nullptr;
    std::thread thread;
    std::atomic<bool> showing{false};
    std::atomic<bool> stopping{false};
    std::atomic<DWORD> threadId{0};
};
Chooser chooser;

std::wstring Wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const wchar_t* wide)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return "";
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

// "*.jpg;*.jpeg;*.png;*.webp": the system matches names without regard to case.
std::wstring Patterns()
{
    std::wstring patterns;
    for (const std::string_view ending : kPictureEndings) {
        if (!patterns.empty()) patterns += L';';
        patterns += L"*." + Wide(std::string(ending));
    }
    return patterns;
}

void Trace(const char* text) { KitDebugLog((std::string("chooser: ") + text + "\n").c_str()); }

// The dialog, start to end, on the chooser's thread.
void ShowDialog(HWND owner, const std::wstring& title, const std::wstring& filterName)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    IFileOpenDialog* dialog = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
        const std::wstring patterns = Patterns();
        const COMDLG_FILTERSPEC types[] = {{filterName.c_str(), patterns.c_str()}};
        dialog->SetFileTypes(1, types);
        dialog->SetFileTypeIndex(1);
        dialog->SetTitle(title.c_str());
        // A cancel answers HRESULT_FROM_WIN32(ERROR_CANCELLED): nothing is fed.
        if (SUCCEEDED(dialog->Show(owner))) {
            IShellItem* item = nullptr;
            if (SUCCEEDED(dialog->GetResult(&item))) {
                PWSTR path = nullptr;
                if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                    if (!chooser.stopping.load()) FeedPictureFile(Utf8(path));
                    CoTaskMemFree(path);
                }
                item->Release();
            }
        }
        dialog->Release();
    } else {
        Trace("the file dialog could not be made");
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

BOOL CALLBACK CloseWindowOfThread(HWND window, LPARAM)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

void StartPictureChooser(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    chooser.owner = nullptr;
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WINDOWS) chooser.owner = info.info.win.window;
    chooser.stopping.store(false);
}

bool ChoosePictureOnDesktop(const char* title, bool english)
{
    if (chooser.showing.load()) return true;
    if (chooser.thread.joinable()) chooser.thread.join();  // the last dialog's thread, ended
    chooser.showing.store(true);
    std::wstring wideTitle = Wide(title);
    std::wstring filterName = Wide(PictureFilterName(english));
    const HWND owner = chooser.owner;
    chooser.thread = std::thread([owner, wideTitle = std::move(wideTitle), filterName = std::move(filterName)] {
        chooser.threadId.store(GetCurrentThreadId());
        ShowDialog(owner, wideTitle, filterName);
        chooser.showing.store(false);
    });
    return true;
}

void StopPictureChooser()
{
    chooser.stopping.store(true);
    if (!chooser.thread.joinable()) return;
    // A dialog still open is closed as a cancel; one that will not close within two seconds
    // is left to end with the program (it feeds nothing now).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (chooser.showing.load() && std::chrono::steady_clock::now() < end) {
        if (const DWORD id = chooser.threadId.load(); id != 0) EnumThreadWindows(id, &CloseWindowOfThread, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (chooser.showing.load()) {
        chooser.thread.detach();
    } else {
        chooser.thread.join();
    }
}

}  // namespace kit
