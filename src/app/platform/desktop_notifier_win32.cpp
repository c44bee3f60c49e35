// Windows: desktop notifications as balloons of the notification area, which Windows 10 and 11
// show as notifications of the application and keep in their notification centre. Each tag has
// an icon of its own in the notification area while its balloon is out, so one balloon of each
// tag is on the desktop at most, and a newer one replaces it. A click on the balloon or on the
// icon is the partner's click. Plain Win32 and no Qt object: the hidden window that receives the
// shell's messages is served by the toolkit's message loop on the UI thread, like its own.
#include "desktop_notifier.h"

// <windows.h> first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

constexpr UINT kShellMessage = WM_APP + 1; // how the shell tells the hidden window of a click
constexpr WORD kProgramIcon = 101;         // the program's icon in its resources (dropline.rc)
constexpr wchar_t kWindowClass[] = L"KalivoDeliveryNotifications";

// As much of `text` as the fixed field holds, ended with a zero and never cut inside a pair of
// UTF-16 surrogates.
template <std::size_t N> void copyInto(wchar_t (&field)[N], const std::wstring &text) {
    std::size_t n = std::min(text.size(), N - 1);
    if (n > 0 && n < text.size() && IS_HIGH_SURROGATE(text[n - 1]))
        --n;
    text.copy(field, n);
    field[n] = L'\0';
}

HICON programIcon(HINSTANCE program, int sizeMetric) {
    const int size = GetSystemMetrics(sizeMetric);
    auto *icon = static_cast<HICON>(
        LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

class BalloonNotifier final : public DesktopNotifier {
public:
    BalloonNotifier() = default;
    BalloonNotifier(const BalloonNotifier &) = delete;
    BalloonNotifier &operator=(const BalloonNotifier &) = delete;
    ~BalloonNotifier() override;

    void show(const QString &tag, const DesktopNotice &notice) override;
    void withdraw(const QString &tag) override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool ready();
    NOTIFYICONDATAW iconData(UINT id) const;
    UINT idOf(const QString &tag);
    void clicked(UINT id) const;

    HINSTANCE m_program = GetModuleHandleW(nullptr);
    HWND m_window = nullptr;
    HICON m_small = nullptr;            // the icon in the notification area
    HICON m_large = nullptr;            // the balloon's picture
    std::map<std::wstring, UINT> m_ids; // a tag keeps its icon's id for the run
    std::map<UINT, QString> m_tags;
    std::set<UINT> m_out; // the icons in the notification area now
};

BalloonNotifier::~BalloonNotifier() {
    for (const UINT id : m_out) {
        NOTIFYICONDATAW data = iconData(id);
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    if (m_window) {
        DestroyWindow(m_window);
        UnregisterClassW(kWindowClass, m_program);
    }
    for (HICON icon : {m_small, m_large}) {
        if (icon)
            DestroyIcon(icon);
    }
}

bool BalloonNotifier::ready() {
    if (m_window)
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &BalloonNotifier::windowProc;
    windowClass.hInstance = m_program;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // A message-only window: never shown, it only receives the shell's messages.
    m_window =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, m_program, nullptr);
    if (!m_window)
        return false;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_small = programIcon(m_program, SM_CXSMICON);
    m_large = programIcon(m_program, SM_CXICON);
    return true;
}

NOTIFYICONDATAW BalloonNotifier::iconData(UINT id) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = id;
    return data;
}

UINT BalloonNotifier::idOf(const QString &tag) {
    const auto [it, added] = m_ids.emplace(tag.toStdWString(), UINT(m_ids.size() + 1));
    if (added)
        m_tags.emplace(it->second, tag);
    return it->second;
}

void BalloonNotifier::show(const QString &tag, const DesktopNotice &notice) {
    if (!ready())
        return;
    const UINT id = idOf(tag);
    NOTIFYICONDATAW data = iconData(id);
    if (!m_out.count(id)) {
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
        data.uCallbackMessage = kShellMessage;
        data.hIcon = m_small;
        copyInto(data.szTip, notice.app.toStdWString());
        if (!Shell_NotifyIconW(NIM_ADD, &data))
            return;
        // The current form of the shell's messages: the event and the icon's id in one word each.
        data.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &data);
        m_out.insert(id);
    }
    // The balloon's title is short (63 characters): the application's name; what happened is its
    // text.
    std::wstring text = notice.title.toStdWString();
    if (!notice.text.isEmpty())
        text += L"\n" + notice.text.toStdWString();
    data.uFlags = NIF_INFO;
    copyInto(data.szInfoTitle, notice.app.toStdWString());
    copyInto(data.szInfo, text);
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;
    data.hBalloonIcon = m_large;
    Shell_NotifyIconW(NIM_MODIFY, &data); // a balloon already out is replaced
}

void BalloonNotifier::withdraw(const QString &tag) {
    const auto it = m_ids.find(tag.toStdWString());
    if (it == m_ids.end() || !m_out.count(it->second))
        return;
    NOTIFYICONDATAW data = iconData(it->second);
    Shell_NotifyIconW(NIM_DELETE, &data);
    m_out.erase(it->second);
}

void BalloonNotifier::clicked(UINT id) const {
    const auto it = m_tags.find(id);
    if (it != m_tags.end() && m_out.count(id))
        activated(it->second);
}

LRESULT CALLBACK BalloonNotifier::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kShellMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    const auto *self = reinterpret_cast<const BalloonNotifier *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const UINT event = LOWORD(lParam);
    const UINT id = HIWORD(lParam);
    // The shell lets the program that owns a clicked icon bring its window forward.
    if (self && (event == NIN_BALLOONUSERCLICK || event == NIN_SELECT || event == NIN_KEYSELECT))
        self->clicked(id);
    return 0;
}

} // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier() {
    return std::make_unique<BalloonNotifier>();
}
