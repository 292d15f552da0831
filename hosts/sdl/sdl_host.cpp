// The real window. One thread: every SDL call happens inside the Machine's
// calls into the host, mostly in waitUntil, which is where input is pumped in
// and where the picture is shown when it changed.
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "hosts/common/picture.h"
#include "platform/errors.h"

namespace flim {

// --- code page 437 -------------------------------------------------------------

namespace {

// Unicode for the codes 128-255 of code page 437.
constexpr std::array<char16_t, 128> kUpperHalf = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

// The pictures the adapter shows for the codes 1-31, which a terminal would
// otherwise take as controls.
constexpr std::array<char16_t, 32> kControlPictures = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Next code point of UTF-8 text; a malformed sequence gives U+FFFD, which
// code page 437 has no code for.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (more < 0) return 0xFFFD;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

int cp437Code(char32_t c) {
    if (c >= 32 && c <= 126) return static_cast<int>(c);
    if (c == U'β') return 225;  // the adapter draws one glyph for beta and sharp s
    for (size_t k = 0; k < kUpperHalf.size(); ++k)
        if (kUpperHalf[k] == c) return static_cast<int>(128 + k);
    return -1;
}

}  // namespace

std::string utf8ToCp437(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        int code = cp437Code(nextCodePoint(text, i));
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if ((b >= 32 && b <= 126) || b == '\r' || b == '\n' || b == '\a' || b == '\b' || b == '\t')
            out += ch;
        else if (b < 32)
            appendUtf8(out, kControlPictures[b]);
        else if (b == 127)
            appendUtf8(out, U'⌂');
        else
            appendUtf8(out, kUpperHalf[b - 128]);
    }
    return out;
}

// --- keys --------------------------------------------------------------------------

namespace {

// Scan codes as the BIOS reports them alone and with Shift, Ctrl or Alt
// held (0: that combination gives the key's plain code).
struct ExtendedKey {
    SDL_Keycode sym;
    uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_UP, 72, 0, 0, 0},      {SDLK_DOWN, 80, 0, 0, 0},        {SDLK_LEFT, 75, 0, 115, 0},
    {SDLK_RIGHT, 77, 0, 116, 0}, {SDLK_HOME, 71, 0, 119, 0},      {SDLK_END, 79, 0, 117, 0},
    {SDLK_PAGEUP, 73, 0, 132, 0}, {SDLK_PAGEDOWN, 81, 0, 118, 0}, {SDLK_INSERT, 82, 0, 0, 0},
    {SDLK_DELETE, 83, 0, 0, 0},  {SDLK_F1, 59, 84, 94, 104},      {SDLK_F2, 60, 85, 95, 105},
    {SDLK_F3, 61, 86, 96, 106},  {SDLK_F4, 62, 87, 97, 107},      {SDLK_F5, 63, 88, 98, 108},
    {SDLK_F6, 64, 89, 99, 109},  {SDLK_F7, 65, 90, 100, 110},     {SDLK_F8, 66, 91, 101, 111},
    {SDLK_F9, 67, 92, 102, 112}, {SDLK_F10, 68, 93, 103, 113},    {SDLK_F11, 133, 135, 137, 139},
    {SDLK_F12, 134, 136, 138, 140},
};

// The keypad's second meaning while Num Lock is off (with it on, the digits
// come as text).
constexpr std::pair<SDL_Keycode, SDL_Keycode> kKeypad[] = {
    {SDLK_KP_8, SDLK_UP},     {SDLK_KP_2, SDLK_DOWN},     {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},  {SDLK_KP_7, SDLK_HOME},     {SDLK_KP_1, SDLK_END},
    {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

// Alt with a letter gives the letter key's scan code, in the layout of the
// keys on the PC keyboard.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool isShiftLikeKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT:
    case SDLK_RALT: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<Key> biosKey(int32_t keycode, uint16_t mods) {
    SDL_Keycode sym = keycode;
    // AltGr (Mode) types the third symbol of a key, which comes as text.
    bool altGr = (mods & KMOD_MODE) != 0;
    bool ctrl = (mods & KMOD_CTRL) && !(mods & KMOD_ALT) && !altGr;
    bool alt = (mods & KMOD_ALT) && !(mods & KMOD_CTRL) && !altGr;
    // Many layouts make the right Alt key AltGr, which types with letters
    // and digits: only the left one makes Alt combinations of those.
    bool leftAlt = alt && (mods & KMOD_LALT);
    bool shift = (mods & KMOD_SHIFT) != 0;

    if (!(mods & KMOD_NUM))
        for (auto [pad, key] : kKeypad)
            if (sym == pad) sym = key;

    for (const auto& k : kExtendedKeys) {
        if (k.sym != sym) continue;
        uint8_t scan = alt && k.alt ? k.alt : ctrl && k.ctrl ? k.ctrl : shift && k.shift ? k.shift : k.plain;
        return Key{0, scan};
    }
    switch (sym) {
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER:
        return Key{static_cast<uint8_t>(ctrl ? 10 : 13), 0};
    case SDLK_BACKSPACE: return Key{static_cast<uint8_t>(ctrl ? 127 : 8), 0};
    case SDLK_ESCAPE: return Key{27, 0};
    case SDLK_TAB: return shift ? Key{0, 15} : Key{9, 0};
    default: break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z) {
        int letter = sym - SDLK_a;
        if (ctrl) return Key{static_cast<uint8_t>(letter + 1), 0};
        if (leftAlt) return Key{0, kLetterScan[letter]};
    }
    if (leftAlt && sym >= SDLK_1 && sym <= SDLK_9) return Key{0, static_cast<uint8_t>(120 + (sym - SDLK_1))};
    if (leftAlt && sym == SDLK_0) return Key{0, 129};
    return std::nullopt;
}

// --- picture placement and the pointer ---------------------------------------------

PictureRect pictureRect(int windowWidth, int windowHeight) {
    PictureRect r;
    // The EGA monitor filled a 4:3 tube with 640x350 pixels.
    if (int64_t{windowWidth} * 3 > int64_t{windowHeight} * 4) {
        r.h = windowHeight;
        r.w = static_cast<int>(int64_t{windowHeight} * 4 / 3);
    } else {
        r.w = windowWidth;
        r.h = static_cast<int>(int64_t{windowWidth} * 3 / 4);
    }
    r.x = (windowWidth - r.w) / 2;
    r.y = (windowHeight - r.h) / 2;
    return r;
}

void windowToScreen(const PictureRect& r, double wx, double wy, int& x, int& y) {
    if (r.w <= 0 || r.h <= 0) {
        x = y = 0;
        return;
    }
    x = std::clamp(static_cast<int>(std::floor((wx - r.x) * kScreenWidth / r.w)), 0, kScreenWidth - 1);
    y = std::clamp(static_cast<int>(std::floor((wy - r.y) * kScreenHeight / r.h)), 0, kScreenHeight - 1);
}

namespace {

// Hot spot at the tip, top left. B outline, W fill.
constexpr const char* kArrow[] = {
    "B.........", "BB........", "BWB.......", "BWWB......", "BWWWB.....", "BWWWWB....",
    "BWWWWWB...", "BWWWWWWB..", "BWWWWWWWB.", "BWWWWWWWWB", "BWWWWWBBBB", "BWWBWWB...",
    "BWB.BWWB..", "BB..BWWB..", ".....BWWB.", "......BB..",
};

}  // namespace

void drawPointer(uint32_t* pixels, int width, int height, int hotX, int hotY, uint32_t black,
                 uint32_t white) {
    for (int row = 0; row < static_cast<int>(std::size(kArrow)); ++row) {
        int y = hotY + row;
        if (y < 0 || y >= height) continue;
        for (int col = 0; kArrow[row][col] != '\0'; ++col) {
            int x = hotX + col;
            char c = kArrow[row][col];
            if (x < 0 || x >= width || c == '.') continue;
            pixels[y * width + x] = c == 'B' ? black : white;
        }
    }
}

// --- the host -----------------------------------------------------------------------

struct SdlHost::State {
    SdlHostOptions options;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    bool videoTried = false;
    bool videoOk = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool keepsItsPicture = false;  // the renderer draws into the window itself
    int displayFd = -1;            // the X server connection, to sleep on precisely
    // SDL's event pump costs a dozen reads of the connection even when
    // nothing came; it is skipped while the connection stays quiet. Talking
    // to the server can leave events in the client library's queue, out of
    // sight of a look at the socket, so anything that talks sets pumpNext.
    bool pumpNext = true;
    bool quietSinceSleep = false;  // the last sleep ran out with nothing to read
    double lastPumpMs = 0;
    double lastActivityMs = 0;  // the last event, picture change or free poll
    uint64_t versionAtPoll = 0;  // the picture's version at the last poll
    uint8_t pressedThisPump = 0;  // buttons gone down in the batch being handled
    uint8_t releaseLater = 0;     // their releases, held back for one poll
    std::array<uint32_t, 16> palette{};  // in the texture's pixel format
    std::vector<uint32_t> rgb;           // one frame, pointer included

    bool graphics = false;  // the program is in the graphics mode
    bool shown = false;     // the window is on the desktop
    double frameMs = 1000.0 / 60;
    double nextLookMs = 0;
    bool forced = true;  // the window lost its picture (exposed, resized)
    uint64_t seenVersion = ~uint64_t{0};
    std::vector<uint8_t> shownPage = std::vector<uint8_t>(kPagePixels);
    bool shownPointer = false;
    int shownX = -1, shownY = -1;

    // The key that went down last was taken as a non-text key, so the text
    // some systems still send for it is not typed as well.
    bool swallowText = false;

    bool audioFailed = false;
    SDL_AudioDeviceID audio = 0;
    double phase = 0;
    double audioIdleSinceMs = -1;
};

namespace {

double elapsedMs(const SdlHost::State& s) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.start).count();
}

constexpr int kSampleRate = 44100;
constexpr double kAmplitude = 0.12 * 32767;

void setDefaultHints() {
    // A 640x350 picture needs no GPU; SDL's GL paths (and a software GL on
    // machines without one) cost tens of megabytes and idle CPU.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_DEFAULT);
    // An idle editor is no reason to keep the screen awake.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
}

void closeVideo(SdlHost::State& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void readRefreshRate(SdlHost::State& s) {
    SDL_DisplayMode mode;
    int display = s.window ? SDL_GetWindowDisplayIndex(s.window) : 0;
    if (display < 0) display = 0;
    int hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    s.frameMs = 1000.0 / (hz > 0 ? hz : 60);
}

// The window's inner size: the wish, shrunk to the desktop's usable area
// (leaving room for a title bar) at 4:3.
void windowSize(const SdlHostOptions& o, int& w, int& h) {
    w = std::max(o.windowWidth, 64);
    h = std::max(o.windowHeight, 48);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    if (w <= usable.w && h <= usable.h) return;
    PictureRect fit = pictureRect(std::max(usable.w - 16, 64), std::max(usable.h - 48, 48));
    w = fit.w;
    h = fit.h;
}

// Only drivers that put a window in front of someone. Left alone, SDL falls
// back to its offscreen driver when there is no display, and the editor would
// run unseen instead of refusing.
void chooseVideoDrivers() {
    std::string drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) drivers += ",wayland";
    drivers += ",KMSDRM";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

bool openVideo(SdlHost::State& s) {
    chooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // With no display at all the program's refusal says everything.
        if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
            std::fprintf(stderr, "Flimmerkin: no window: %s\n", SDL_GetError());
        return false;
    }
    int w, h;
    windowSize(s.options, w, h);
    s.window = SDL_CreateWindow("Flimmerkin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    uint32_t format = SDL_PIXELFORMAT_ARGB8888;
    if (s.renderer) {
        // Within one pixel format the software renderer only stretches; a
        // texture in another format is converted on the way as well.
        uint32_t windowFormat = SDL_GetWindowPixelFormat(s.window);
        if (SDL_BITSPERPIXEL(windowFormat) == 24 && SDL_BYTESPERPIXEL(windowFormat) == 4)
            format = windowFormat;
        s.texture = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                      kScreenHeight);
    }
    SDL_PixelFormat* pf = s.texture ? SDL_AllocFormat(format) : nullptr;
    if (!pf) {
        std::fprintf(stderr, "Flimmerkin: no window: %s\n", SDL_GetError());
        closeVideo(s);
        return false;
    }
    for (size_t c = 0; c < s.palette.size(); ++c)
        s.palette[c] = SDL_MapRGB(pf, kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]);
    SDL_FreeFormat(pf);
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    SDL_RendererInfo rendererInfo;
    s.keepsItsPicture = SDL_GetRendererInfo(s.renderer, &rendererInfo) == 0 &&
                        std::strcmp(rendererInfo.name, "software") == 0;
    SDL_SetWindowMinimumSize(s.window, 160, 120);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    s.rgb.assign(kPagePixels, 0);
    readRefreshRate(s);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11)
        s.displayFd = ConnectionNumber(info.info.x11.display);
    return true;
}

bool pictureDiffers(const SdlHost::State& s, const Machine& pc) {
    bool pointer = pc.pointerVisible();
    if (pointer != s.shownPointer) return true;
    if (pointer && (pc.mouseX() != s.shownX || pc.mouseY() != s.shownY)) return true;
    return std::memcmp(pc.pagePixels(pc.visiblePage()), s.shownPage.data(), kPagePixels) != 0;
}

void present(SdlHost::State& s, const Machine& pc) {
    const uint8_t* page = pc.pagePixels(pc.visiblePage());
    std::memcpy(s.shownPage.data(), page, kPagePixels);
    s.shownPointer = pc.pointerVisible();
    s.shownX = pc.mouseX();
    s.shownY = pc.mouseY();

    for (int i = 0; i < kPagePixels; ++i) s.rgb[i] = s.palette[page[i] & 15];
    if (s.shownPointer)
        drawPointer(s.rgb.data(), kScreenWidth, kScreenHeight, s.shownX, s.shownY, s.palette[0],
                    s.palette[15]);
    SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), kScreenWidth * 4);

    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    PictureRect r = pictureRect(w, h);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    // SDL's software renderer draws straight into the window's own memory,
    // where the black bars stay until the window changes: no need to fill
    // the whole window again for every picture.
    if (s.forced || !s.keepsItsPicture) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
    SDL_RenderPresent(s.renderer);
}

void mouseAt(SdlHost::State& s, Machine& pc, int wx, int wy) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    int x, y;
    windowToScreen(pictureRect(w, h), wx + 0.5, wy + 0.5, x, y);
    pc.mouseMoved(x, y);
}

std::optional<MouseButtonBit> buttonBit(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButtonBit::Left;
    case SDL_BUTTON_RIGHT: return MouseButtonBit::Right;
    case SDL_BUTTON_MIDDLE: return MouseButtonBit::Middle;
    default: return std::nullopt;
    }
}

void toggleFullScreen(SdlHost::State& s) {
    constexpr uint32_t kFull = SDL_WINDOW_FULLSCREEN_DESKTOP;
    bool full = (SDL_GetWindowFlags(s.window) & kFull) == kFull;
    SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.forced = true;
}

// The visible page as flimNNNN.png, the first number not taken yet.
void saveScreenshot(const Machine& pc) {
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "flim%04d.png", n);
        std::error_code ec;
        if (std::filesystem::exists(name, ec) || ec) continue;
        if (!writePicture(name, pc.pagePixels(pc.visiblePage()), kScreenWidth, kScreenHeight))
            std::fprintf(stderr, "Flimmerkin: cannot write %s\n", name);
        return;
    }
}

// One event into the machine. True when it was input that may end a wait
// (a key or a button; a move only updates the position).
bool handleEvent(SdlHost::State& s, Machine& pc, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            readRefreshRate(s);
            s.forced = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button let go outside the window would otherwise stay down.
            for (MouseButtonBit b : kMouseButtons)
                if (pc.buttonHeld(b)) pc.buttonUp(b);
            break;
        case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED:
            s.forced = true;
            break;
        default:
            break;
        }
        return false;
    case SDL_MOUSEMOTION:
        mouseAt(s, pc, e.motion.x, e.motion.y);
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        std::optional<MouseButtonBit> button = buttonBit(e.button.button);
        if (!button) return false;
        MouseButtonBit b = *button;
        mouseAt(s, pc, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            pc.buttonDown(b);
            s.pressedThisPump = static_cast<uint8_t>(s.pressedThisPump | bitOf(b));
            s.releaseLater = static_cast<uint8_t>(s.releaseLater & ~bitOf(b));
        } else if (s.pressedThisPump & bitOf(b)) {
            // Down and up in one batch of events: the program's next poll
            // still sees the click, as it would have on the PC.
            s.releaseLater = static_cast<uint8_t>(s.releaseLater | bitOf(b));
        } else {
            pc.buttonUp(b);
        }
        return true;
    }
    case SDL_KEYDOWN: {
        const SDL_Keysym& k = e.key.keysym;
        s.swallowText = false;
        bool altOnly = (k.mod & KMOD_ALT) && !(k.mod & (KMOD_CTRL | KMOD_MODE));
        if (altOnly && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
            if (!e.key.repeat) toggleFullScreen(s);
            s.swallowText = true;
            return false;
        }
        if (k.sym == SDLK_PRINTSCREEN) {
            if (!e.key.repeat) saveScreenshot(pc);
            return false;
        }
        if (isShiftLikeKey(k.sym)) {
            if (e.key.repeat) return false;
            pc.keyWentDown();
            return true;
        }
        if (auto key = biosKey(k.sym, k.mod)) {
            pc.keyPressed(*key);
            s.swallowText = true;
            return true;
        }
        return false;
    }
    case SDL_TEXTINPUT: {
        if (s.swallowText) {
            s.swallowText = false;
            return false;
        }
        std::string codes = utf8ToCp437(e.text.text);
        for (char c : codes) pc.keyPressed(Key{static_cast<uint8_t>(c), 0});
        return !codes.empty();
    }
    default:
        return false;
    }
}

// Shows the picture when it changed, looking at most once a refresh. Returns
// when a picture may still wait to be shown (infinity: none waits).
double presentIfDue(SdlHost::State& s, const Machine& pc, bool& presented) {
    presented = false;
    constexpr double kNone = HUGE_VAL;
    if (!s.graphics) return kNone;
    if (!s.shown) {
        SDL_ShowWindow(s.window);
        s.pumpNext = true;
        s.shown = true;
        s.forced = true;
    }
    // The version grows with drawing on the visible page, also with drawing
    // that leaves it as it was (a box filled in its own colour): the page
    // itself is looked at once a refresh at most.
    uint64_t version = pc.pictureVersion();
    if (!s.forced && version == s.seenVersion) return kNone;
    double now = elapsedMs(s);
    if (now < s.nextLookMs) return s.nextLookMs;
    s.seenVersion = version;
    s.nextLookMs = now + s.frameMs;
    if (!s.forced && !pictureDiffers(s, pc)) return kNone;
    present(s, pc);
    presented = true;
    s.forced = false;
    return kNone;
}

// An open audio device keeps a thread busy even in silence: let it go when
// nothing has been queued for a while.
void closeIdleAudio(SdlHost::State& s, double now) {
    if (!s.audio) return;
    if (SDL_GetQueuedAudioSize(s.audio) > 0) {
        s.audioIdleSinceMs = -1;
        return;
    }
    if (s.audioIdleSinceMs < 0) {
        s.audioIdleSinceMs = now;
    } else if (now - s.audioIdleSinceMs > 2000) {
        SDL_CloseAudioDevice(s.audio);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.audio = 0;
        s.audioIdleSinceMs = -1;
    }
}

// Sound libraries probing for a device that is not there write their
// complaints to stderr, which is the terminal the editor was started from.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

bool openAudio(SdlHost::State& s) {
    if (s.audio) return true;
    if (s.audioFailed) return false;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.audioFailed = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!s.audio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.audioFailed = true;
        return false;
    }
    SDL_PauseAudioDevice(s.audio, 0);
    return true;
}

// Every event that has arrived, into the machine. True when one was a key or
// a button.
bool pumpEvents(SdlHost::State& s, Machine& pc, double now) {
    // Now and then a pump regardless, for what SDL does on its own schedule
    // (focus changes, signals turned into a quit).
    constexpr double kPumpAnywayMs = 100;
    for (MouseButtonBit b : kMouseButtons)
        if (s.releaseLater & bitOf(b)) pc.buttonUp(b);
    s.releaseLater = 0;
    s.pressedThisPump = 0;
    bool quiet = s.quietSinceSleep;
    s.quietSinceSleep = false;
    if (s.displayFd >= 0 && !s.pumpNext && now - s.lastPumpMs < kPumpAnywayMs) {
        if (quiet) return false;
        pollfd p{s.displayFd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0) return false;
    }
    SDL_PumpEvents();
    s.lastPumpMs = now;
    s.pumpNext = false;
    bool delivered = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        s.pumpNext = true;
        s.lastActivityMs = now;
        delivered |= handleEvent(s, pc, e);
    }
    return delivered;
}

// Sleeps until the display has something to say or ms have passed. On X11
// this is one poll on the connection, to the microsecond: an editor polling
// its mouse every millisecond then costs little and keeps its time. SDL's
// own wait pumps several times around a whole-millisecond sleep.
void sleepForEvents(SdlHost::State& s, double ms) {
    if (ms <= 0) return;
    if (s.displayFd >= 0) {
        pollfd p{s.displayFd, POLLIN, 0};
        auto ns = static_cast<long long>(ms * 1e6);
        timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        // Woken by data or by a signal (SDL makes a quit of SIGTERM): pump.
        if (ppoll(&p, 1, &t, nullptr) != 0)
            s.pumpNext = true;
        else
            s.quietSinceSleep = true;
    } else {
        // A rest shorter than SDL's millisecond rounds up, never to 0, which
        // would return at once and spin.
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(ms))));
    }
}

}  // namespace

SdlHost::SdlHost() : SdlHost(SdlHostOptions{}) {}

SdlHost::SdlHost(SdlHostOptions options) : s_(std::make_unique<State>()) {
    s_->options = options;
    setDefaultHints();
}

SdlHost::~SdlHost() {
    if (s_->audio) SDL_CloseAudioDevice(s_->audio);
    closeVideo(*s_);
    SDL_Quit();
}

bool SdlHost::graphicsAvailable() {
    if (!s_->videoTried) {
        s_->videoTried = true;
        s_->videoOk = openVideo(*s_);
    }
    return s_->videoOk;
}

double SdlHost::nowMs() { return elapsedMs(*s_); }

void SdlHost::waitUntil(Machine& pc, double deadlineMs) {
    State& s = *s_;
    // A single wait stays short enough for housekeeping; callers loop.
    constexpr double kLongestWaitMs = 250;
    if (!s.videoOk) {
        // Text mode without a window: nothing can arrive, time just passes.
        double ms = std::min(deadlineMs - nowMs(), kLongestWaitMs);
        if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        return;
    }
    closeIdleAudio(s, nowMs());
    for (;;) {
        bool delivered = pumpEvents(s, pc, nowMs());
        bool presented;
        double pictureDue = presentIfDue(s, pc, presented);
        if (presented) {
            s.pumpNext = true;
            delivered |= pumpEvents(s, pc, nowMs());
        }
        if (delivered) return;
        double now = nowMs();
        if (now >= deadlineMs) return;
        sleepForEvents(s, std::min({deadlineMs, pictureDue, now + kLongestWaitMs}) - now);
    }
}

void SdlHost::pollWait(Machine& pc, double dueMs) {
    constexpr double kQuietAfterMs = 250, kQuietPollMs = 10;
    State& s = *s_;
    double now = nowMs();
    // A poll that is due at once comes after a longer wait (a frame of
    // playback) and one after a change of the picture belongs to something
    // running: neither is a quiet loop of polls.
    if (dueMs <= now || pc.pictureVersion() != s.versionAtPoll) s.lastActivityMs = now;
    s.versionAtPoll = pc.pictureVersion();
    if (now - s.lastActivityMs > kQuietAfterMs) dueMs = std::max(dueMs, now + kQuietPollMs);
    waitUntil(pc, dueMs);
}

void SdlHost::enterGraphics() {
    if (!graphicsAvailable()) return;
    s_->graphics = true;
    s_->forced = true;
}

void SdlHost::leaveGraphics() {
    s_->graphics = false;
    if (s_->shown) {
        SDL_HideWindow(s_->window);
        s_->pumpNext = true;
        s_->shown = false;
    }
}

void SdlHost::consoleWrite(std::string_view text) {
    std::string out = cp437ToUtf8(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void SdlHost::consoleClear() {
    if (!isatty(STDOUT_FILENO)) return;
    std::fputs("\033[H\033[2J", stdout);
    std::fflush(stdout);
}

void SdlHost::tone(int hz, double ms) {
    State& s = *s_;
    if (ms <= 0 || !openAudio(s)) return;
    auto count = static_cast<size_t>(std::llround(ms * kSampleRate / 1000.0));
    std::vector<int16_t> samples(count);
    // Out of hearing range the speaker is as good as silent.
    double step = hz >= 20 && hz <= 20000 ? static_cast<double>(hz) / kSampleRate : 0;
    for (auto& v : samples) {
        v = step == 0 ? 0 : static_cast<int16_t>(s.phase < 0.5 ? kAmplitude : -kAmplitude);
        s.phase += step;
        if (s.phase >= 1) s.phase -= 1;
    }
    SDL_QueueAudio(s.audio, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
    s.audioIdleSinceMs = -1;
}

void SdlHost::bell() { tone(800, 125); }

}  // namespace flim
