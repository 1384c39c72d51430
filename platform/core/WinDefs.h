/*
 * Supplies pointer-sized message parameter types and groups of fixed codes: window messages,
 * WM_SYSCOMMAND codes, window and extended styles, values carried inside message parameters,
 * show-window codes and virtual-key codes. WPARAM is unsigned and LPARAM and LRESULT are signed,
 * so a parameter can hold a pointer or two packed 16-bit halves. There are no functions or state;
 * every value is an inline constexpr, so all files share one definition and can use the values as
 * switch labels.
 */
#pragma once
// The engine's internal vocabulary of window messages, virtual-key codes and
// related constants. The numbers are those Windows publishes, so that stored
// key bindings, scenario key codes and message handlers keep their meaning;
// the SDL backend translates its events into these.

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
// WM_CREATE and WM_DESTROY bracket a window's life in Windows. WM_NCCREATE (0x0081) comes before
// WM_CREATE, and WM_NCDESTROY (0x0082) comes after WM_DESTROY.
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
// WM_SIZE carries one of the SIZE_* kinds below in its WPARAM.
inline constexpr std::uint32_t WM_SIZE = 0x0005;
// WM_ACTIVATE carries one of the WA_* states below in the low word of its WPARAM.
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_INPUTLANGCHANGE = 0x0051;
inline constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;
inline constexpr std::uint32_t WM_NCCREATE = 0x0081;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_NCCALCSIZE = 0x0083;
inline constexpr std::uint32_t WM_NCHITTEST = 0x0084;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_NCMOUSEMOVE = 0x00A0;
// Keyboard messages pair down and up one apart: WM_KEYDOWN is 0x0100 and WM_KEYUP is 0x0101. The
// system-key forms are 4 higher, at 0x0104 and 0x0105, and WM_SYSCHAR is likewise WM_CHAR + 4.
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_DEADCHAR = 0x0103;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_UNICHAR = 0x0109;
inline constexpr std::uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr std::uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr std::uint32_t WM_IME_COMPOSITION = 0x010F;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
// Mouse messages occupy 0x0200 to 0x020E. After the move message comes a down/up/double-click
// triple per button: left 0x0201–0x0203, right 0x0204–0x0206, middle 0x0207–0x0209 and X
// 0x020B–0x020D. The vertical wheel sits at 0x020A, between middle and X, and the horizontal wheel
// at 0x020E.
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
// Wheel messages carry a signed distance, in multiples of WHEEL_DELTA, in the high word of WPARAM.
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_XBUTTONDOWN = 0x020B;
inline constexpr std::uint32_t WM_XBUTTONUP = 0x020C;
inline constexpr std::uint32_t WM_XBUTTONDBLCLK = 0x020D;
inline constexpr std::uint32_t WM_MOUSEHWHEEL = 0x020E;
inline constexpr std::uint32_t WM_SIZING = 0x0214;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_MOVING = 0x0216;
inline constexpr std::uint32_t WM_POWERBROADCAST = 0x0218;
inline constexpr std::uint32_t WM_DEVICECHANGE = 0x0219;
inline constexpr std::uint32_t WM_ENTERSIZEMOVE = 0x0231;
inline constexpr std::uint32_t WM_EXITSIZEMOVE = 0x0232;
inline constexpr std::uint32_t WM_IME_SETCONTEXT = 0x0281;
inline constexpr std::uint32_t WM_IME_NOTIFY = 0x0282;
inline constexpr std::uint32_t WM_IME_CHAR = 0x0286;
inline constexpr std::uint32_t WM_MOUSEHOVER = 0x02A1;
inline constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
// WM_USER starts the numbers a window class may use for its own messages, and WM_APP starts those
// the application may use. Every message listed above is below 0x0400, so neither range collides
// with them.
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;

// WM_SYSCOMMAND codes.
inline constexpr std::uint32_t SC_SIZE = 0xF000;
// Windows uses the low four bits of the WPARAM internally, so a handler compares wParam & 0xFFF0
// with these codes, each of which is a multiple of 0x10.
inline constexpr std::uint32_t SC_MOVE = 0xF010;
inline constexpr std::uint32_t SC_MINIMIZE = 0xF020;
inline constexpr std::uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_KEYMENU = 0xF100;
inline constexpr std::uint32_t SC_RESTORE = 0xF120;
inline constexpr std::uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr std::uint32_t SC_MONITORPOWER = 0xF170;

// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
// Styles are bit flags ORed into one 32-bit word, and WS_POPUP is the top bit, so the word must be
// unsigned to hold it as a positive constant. WS_OVERLAPPED is 0: it is the absence of WS_POPUP
// and WS_CHILD rather than a flag.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
// WS_CAPTION is two bits, WS_BORDER | WS_DLGFRAME = 0x00800000 | 0x00400000. A caption test
// therefore needs (style & WS_CAPTION) == WS_CAPTION, because a non-zero AND also holds for a bare
// border.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// The union of caption, system menu, thick frame and both boxes: 0x00C00000 | 0x00080000 |
// 0x00040000 | 0x00020000 | 0x00010000 = 0x00CF0000.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
// WS_EX_* flags belong in the separate extended-style word, not in the style word above.
inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
// Converting 0x80000000u to a 32-bit signed int gives −2147483648 (defined since C++20). No real
// window uses that coordinate, so it can stand for letting the system choose.
inline constexpr std::int32_t CW_USEDEFAULT = static_cast<std::int32_t>(0x80000000u);

// WM_XBUTTON* high words.
inline constexpr std::uint32_t XBUTTON1 = 0x0001;
inline constexpr std::uint32_t XBUTTON2 = 0x0002;

// WM_SIZE kinds.
inline constexpr std::uint32_t SIZE_RESTORED = 0;
inline constexpr std::uint32_t SIZE_MINIMIZED = 1;
inline constexpr std::uint32_t SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t WA_ACTIVE = 1;
inline constexpr std::uint32_t WA_CLICKACTIVE = 2;

// Mouse-message key-state bits.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
// Key-state bits are ORed together in a mouse message's WPARAM: the left button with Shift held
// gives MK_LBUTTON | MK_SHIFT = 0x0005.
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
inline constexpr std::uint32_t MK_XBUTTON1 = 0x0020;
inline constexpr std::uint32_t MK_XBUTTON2 = 0x0040;
// WHEEL_DELTA is an int, so a negative wheel distance keeps its sign when divided: −240 /
// WHEEL_DELTA = −2 notches. An unsigned divisor would wrap instead.
inline constexpr int WHEEL_DELTA = 120;

// Show-window codes.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// Virtual-key codes. Digits and letters are their ASCII codes ('0'..'9', 'A'..'Z').
inline constexpr std::uint32_t VK_LBUTTON = 0x01;
// The mouse buttons 0x01, 0x02 and 0x04–0x06 are virtual keys too (0x03 is VK_CANCEL), so a key
// binding can name a button.
inline constexpr std::uint32_t VK_RBUTTON = 0x02;
inline constexpr std::uint32_t VK_CANCEL = 0x03;
inline constexpr std::uint32_t VK_MBUTTON = 0x04;
inline constexpr std::uint32_t VK_XBUTTON1 = 0x05;
inline constexpr std::uint32_t VK_XBUTTON2 = 0x06;
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_CLEAR = 0x0C;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
// VK_SHIFT, VK_CONTROL and VK_MENU (Alt) do not say which side was pressed; the sided codes are
// VK_LSHIFT through VK_RMENU below.
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_PAUSE = 0x13;
inline constexpr std::uint32_t VK_CAPITAL = 0x14;
inline constexpr std::uint32_t VK_KANA = 0x15;
inline constexpr std::uint32_t VK_JUNJA = 0x17;
inline constexpr std::uint32_t VK_FINAL = 0x18;
inline constexpr std::uint32_t VK_KANJI = 0x19;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_CONVERT = 0x1C;
inline constexpr std::uint32_t VK_NONCONVERT = 0x1D;
inline constexpr std::uint32_t VK_ACCEPT = 0x1E;
inline constexpr std::uint32_t VK_MODECHANGE = 0x1F;
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_SELECT = 0x29;
inline constexpr std::uint32_t VK_PRINT = 0x2A;
inline constexpr std::uint32_t VK_EXECUTE = 0x2B;
inline constexpr std::uint32_t VK_SNAPSHOT = 0x2C;
inline constexpr std::uint32_t VK_INSERT = 0x2D;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_HELP = 0x2F;
inline constexpr std::uint32_t VK_LWIN = 0x5B;
inline constexpr std::uint32_t VK_RWIN = 0x5C;
inline constexpr std::uint32_t VK_APPS = 0x5D;
inline constexpr std::uint32_t VK_SLEEP = 0x5F;
// Numpad keys are VK_NUMPAD0 + n, so numpad 7 is 0x60 + 7 = 0x67. This range overlaps lowercase
// ASCII ('a' is 0x61, which is numpad 1), so a letter must be uppercase before it is taken as a
// key code.
inline constexpr std::uint32_t VK_NUMPAD0 = 0x60;  // through VK_NUMPAD9 = 0x69
inline constexpr std::uint32_t VK_NUMPAD9 = 0x69;
inline constexpr std::uint32_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint32_t VK_ADD = 0x6B;
inline constexpr std::uint32_t VK_SEPARATOR = 0x6C;
inline constexpr std::uint32_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint32_t VK_DECIMAL = 0x6E;
inline constexpr std::uint32_t VK_DIVIDE = 0x6F;
// Function keys are VK_F1 + (n − 1): VK_F12 = 0x70 + 11 = 0x7B and VK_F24 = 0x70 + 23 = 0x87. The
// keys without a constant are computed the same way.
inline constexpr std::uint32_t VK_F1 = 0x70;  // through VK_F24 = 0x87
inline constexpr std::uint32_t VK_F12 = 0x7B;
inline constexpr std::uint32_t VK_F24 = 0x87;
inline constexpr std::uint32_t VK_NUMLOCK = 0x90;
inline constexpr std::uint32_t VK_SCROLL = 0x91;
// Each sided pair is left-even, right-odd: 0xA0/0xA1 is Shift, 0xA2/0xA3 is Control and 0xA4/0xA5
// is Alt, so right = left + 1.
inline constexpr std::uint32_t VK_LSHIFT = 0xA0;
inline constexpr std::uint32_t VK_RSHIFT = 0xA1;
inline constexpr std::uint32_t VK_LCONTROL = 0xA2;
inline constexpr std::uint32_t VK_RCONTROL = 0xA3;
inline constexpr std::uint32_t VK_LMENU = 0xA4;
inline constexpr std::uint32_t VK_RMENU = 0xA5;
inline constexpr std::uint32_t VK_BROWSER_BACK = 0xA6;
inline constexpr std::uint32_t VK_BROWSER_FORWARD = 0xA7;
inline constexpr std::uint32_t VK_BROWSER_REFRESH = 0xA8;
inline constexpr std::uint32_t VK_BROWSER_STOP = 0xA9;
inline constexpr std::uint32_t VK_BROWSER_SEARCH = 0xAA;
inline constexpr std::uint32_t VK_BROWSER_FAVORITES = 0xAB;
inline constexpr std::uint32_t VK_BROWSER_HOME = 0xAC;
inline constexpr std::uint32_t VK_VOLUME_MUTE = 0xAD;
inline constexpr std::uint32_t VK_VOLUME_DOWN = 0xAE;
inline constexpr std::uint32_t VK_VOLUME_UP = 0xAF;
inline constexpr std::uint32_t VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr std::uint32_t VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr std::uint32_t VK_MEDIA_STOP = 0xB2;
inline constexpr std::uint32_t VK_MEDIA_PLAY_PAUSE = 0xB3;
inline constexpr std::uint32_t VK_LAUNCH_MAIL = 0xB4;
inline constexpr std::uint32_t VK_LAUNCH_MEDIA_SELECT = 0xB5;
inline constexpr std::uint32_t VK_LAUNCH_APP1 = 0xB6;
inline constexpr std::uint32_t VK_LAUNCH_APP2 = 0xB7;
// VK_OEM_* keys are named by their position on the keyboard; the characters noted are those of US
// layouts and differ on others.
inline constexpr std::uint32_t VK_OEM_1 = 0xBA;       // ;: on US layouts
inline constexpr std::uint32_t VK_OEM_PLUS = 0xBB;
inline constexpr std::uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr std::uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr std::uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr std::uint32_t VK_OEM_2 = 0xBF;       // /?
inline constexpr std::uint32_t VK_OEM_3 = 0xC0;       // `~
inline constexpr std::uint32_t VK_OEM_4 = 0xDB;       // [{
inline constexpr std::uint32_t VK_OEM_5 = 0xDC;       // \|
inline constexpr std::uint32_t VK_OEM_6 = 0xDD;       // ]}
inline constexpr std::uint32_t VK_OEM_7 = 0xDE;       // '"
inline constexpr std::uint32_t VK_OEM_8 = 0xDF;
inline constexpr std::uint32_t VK_OEM_102 = 0xE2;     // <> or \_ next to the left Shift
inline constexpr std::uint32_t VK_PROCESSKEY = 0xE5;
inline constexpr std::uint32_t VK_PACKET = 0xE7;
inline constexpr std::uint32_t VK_OEM_ATTN = 0xF0;
inline constexpr std::uint32_t VK_OEM_FINISH = 0xF1;
inline constexpr std::uint32_t VK_OEM_COPY = 0xF2;
inline constexpr std::uint32_t VK_OEM_AUTO = 0xF3;
inline constexpr std::uint32_t VK_OEM_ENLW = 0xF4;
inline constexpr std::uint32_t VK_OEM_BACKTAB = 0xF5;
inline constexpr std::uint32_t VK_ATTN = 0xF6;
inline constexpr std::uint32_t VK_CRSEL = 0xF7;
inline constexpr std::uint32_t VK_EXSEL = 0xF8;
inline constexpr std::uint32_t VK_EREOF = 0xF9;
inline constexpr std::uint32_t VK_PLAY = 0xFA;
inline constexpr std::uint32_t VK_ZOOM = 0xFB;
inline constexpr std::uint32_t VK_NONAME = 0xFC;
inline constexpr std::uint32_t VK_PA1 = 0xFD;
// VK_OEM_CLEAR, 0xFE, is the highest code here, so every virtual-key code defined in this file
// fits in one byte.
inline constexpr std::uint32_t VK_OEM_CLEAR = 0xFE;
