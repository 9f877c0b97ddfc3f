/*
 * The SDL2 back-end: a real native window on the desktop, its mouse input,
 * and tones through the audio device.  SDL turns SIGINT and SIGTERM into
 * a quit event, which closes the window like the user would; SIGHUP (the
 * terminal went away) is made to do the same.
 */
#include <climits>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <glob.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "cli.h"
#include "internal.h"
#include "xclip.h"

static SDL_Window *window;
static int left, top;       /* where the content goes, y down */
static int height;          /* of the content, to turn y upward */

/* Xlib calls this when the server has gone; it must not return, and
   nothing that would talk to the server again may run.  Every record is
   already on disk, flushed when its command ended. */
static int lostdisplay(Display *)
{
    complain("display", "connection lost");
    _exit(1);
}

/* A request the server refused: SDL wakes its event loop with an event
   sent to the window it waits on, and one sent while that window is being
   destroyed finds no window.  Xlib's own handler would end the program
   for it; nothing here depends on any such request. */
static int passerror(Display *, XErrorEvent *)
{
    return 0;
}

/* SDL's own SIGTERM handler turns the signal into a quit event. */
static void hangup(int)
{
    raise(SIGTERM);
}

/* A window nobody can see is no window: without a display we say so
   rather than let SDL fall back to drawing off screen. */
static bool set(const char *name)
{
    const char *v = getenv(name);
    return v && *v;
}

static bool init(void)
{
    bool x11 = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY");
    if (!getenv("SDL_VIDEODRIVER")) {
        if (!x11 && !wayland) {
            pmseterror("no display (DISPLAY is not set)");
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    /* SDL takes the handler it finds as the one to go back to when it
       closes its connections, which is when such a refusal arrives */
    XSetErrorHandler(passerror);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        /* SDL says only that no driver would do: the display named did not answer */
        if (x11 || wayland)
            pmseterror("cannot connect to display %s", x11 ? getenv("DISPLAY") : getenv("WAYLAND_DISPLAY"));
        else
            pmseterror("video driver \"%s\": %s", getenv("SDL_VIDEODRIVER"), SDL_GetError());
        return false;
    }
    const char *drv = SDL_GetCurrentVideoDriver();
    if (drv && (strcmp(drv, "dummy") == 0 || strcmp(drv, "offscreen") == 0)) {
        SDL_Quit();
        pmseterror("no display (video driver \"%s\" shows nothing)", drv);
        return false;
    }
    /* a click that activates the window also counts as a click */
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (drv && strcmp(drv, "x11") == 0) {
        /* Our few pixels go straight to the X server.  An accelerated
           framebuffer would load a GL driver, and where that fails (no
           memory for it, a server without GLX) Xlib ends the process
           with a message of its own. */
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        XSetIOErrorHandler(lostdisplay);
        /* a server gone while a request was being written is lost as
           one gone while we read: Xlib says so to lostdisplay, where the
           signal would end us without a word */
        signal(SIGPIPE, SIG_IGN);
    }
    signal(SIGHUP, hangup);
    return true;
}

static std::string title;

/* The native window is made once its place is known, so that it is
   mapped where it was asked to be. */
static bool open(const char *text)
{
    title = text;
    return true;
}

static int desktopheight(void)
{
    SDL_DisplayMode m;
    return SDL_GetDesktopDisplayMode(0, &m) == 0 ? m.h : 768;
}

/* The window's icon, as installed for menus: the digit's cells in near
   black on a white tile with a dark edge, four pixels a cell, the grid's
   lines faint, so that the digit is what is seen when it is shown small. */
static void seticon(void)
{
    static const char *const digit[8] = {
        "........", "....##..", "...###..", "..#.##..",
        ".#..##..", ".######.", "....##..", "........",
    };
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool edge = x == 0 || y == 0 || x == 31 || y == 31;
            bool set = digit[y / 4][x / 4] == '#', line = x % 4 == 0 || y % 4 == 0;
            ((Uint32 *)((Uint8 *)icon->pixels + y * icon->pitch))[x] =
                edge ? 0xFF1D2A3Au : set ? 0xFF111111u : line ? 0xFFF2C4C4u : 0xFFFFFFFFu;
        }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}


/* Room for a window manager's frame: a title bar above the content, a
   border beside it. */
enum { TITLEROOM = 32, SIDEROOM = 4 };
enum { CLIPTICK_MS = 20, CLIPHANDOFF_MS = 1000 };   /* a paste waits at most; a clipboard manager at the end */

static bool workarea(int *w, int *h)
{
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0)
        return false;
    *w = r.w - 2 * SIDEROOM, *h = r.h - TITLEROOM - SIDEROOM;
    return true;
}

static void place(int x, int y, int w, int h)
{
    /* the frame's lower left stays where it was asked to be: where the
       user has moved the window since, else where the program put it, so
       that a window kept on the screen as it grew goes back as it shrinks */
    static int askedleft, askedbottom;   /* y down, before it was kept on the screen */
    static int lastx = INT_MIN, lasty;
    if (!window || x != lastx || y != lasty) {
        askedleft = x, askedbottom = desktopheight() - y;
        lastx = x, lasty = y;
    } else {
        int nowx, nowy;
        SDL_GetWindowPosition(window, &nowx, &nowy);
        if (nowx != left || nowy != top)
            askedleft = nowx, askedbottom = nowy + height;
    }
    height = h;
    left = askedleft;
    top = askedbottom - h;
    SDL_Rect r;   /* all of it on the work area, title bar and all */
    if (SDL_GetDisplayUsableBounds(0, &r) == 0) {
        left = std::max(r.x + SIDEROOM, std::min(left, r.x + r.w - SIDEROOM - w));
        top = std::max(r.y + TITLEROOM, std::min(top, r.y + r.h - SIDEROOM - h));
    }
    if (!window) {
        window = SDL_CreateWindow(title.c_str(), left, top, w, h, SDL_WINDOW_HIDDEN);
        if (!window)
            pmseterror("%s", SDL_GetError());
        else
            seticon();
        return;
    }
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, left, top);
}

/* Asks an X window manager for a frame that can be moved, minimised and
   closed, but neither resized nor maximised: the functions and
   decorations of _MOTIF_WM_HINTS.  SDL makes its X window anew the first
   time the window surface is taken, so this comes after that. */
static void nomaximise(void)
{
    enum { FUNCTIONS = 1, DECORATIONS = 2 };
    enum { F_MOVE = 4, F_MINIMIZE = 8, F_CLOSE = 32 };
    enum { D_BORDER = 2, D_TITLE = 8, D_MENU = 16, D_MINIMIZE = 32 };
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display *dpy = info.info.x11.display;
    long hints[5] = {FUNCTIONS | DECORATIONS, F_MOVE | F_MINIMIZE | F_CLOSE,
                     D_BORDER | D_TITLE | D_MENU | D_MINIMIZE, 0, 0};
    Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    XChangeProperty(dpy, info.info.x11.window, motif, motif, 32, PropModeReplace,
                    (unsigned char *)hints, 5);
    XFlush(dpy);
}

static void keysdown(void);

static bool show(bool visible)
{
    if (!window)
        return false;   /* place() said why */
    if (!visible) {
        SDL_HideWindow(window);
        return true;
    }
    SDL_ShowWindow(window);
    /* everything the window needs to be drawn is made now, so that what
       cannot be made is said before the program touches any file */
    if (!SDL_GetWindowSurface(window)) {
        pmseterror("%s", SDL_GetError());
        return false;
    }
    nomaximise();
    keysdown();
    return true;
}

static void present(const uint32_t *px, int w, int h, PmBox changed)
{
    SDL_Surface *dst = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!dst)
        return;
    SDL_Surface *src = SDL_CreateRGBSurfaceWithFormatFrom((void *)px, w, h, 32, w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect r = {changed.x, changed.y, changed.w, changed.h}, at = r;
    if (dst->w != w || dst->h != h)   /* a surface not yet of the new size: all of it */
        r = at = {0, 0, w, h};
    if (src) {
        SDL_BlitSurface(src, &r, dst, &at);
        SDL_FreeSurface(src);
    }
    SDL_UpdateWindowSurfaceRects(window, &at, 1);
}

/* Keys that were already down when the window appeared, as keyof()
   gives them: a key held or stuck from before (the Escape that closed the
   last window, say) is no press of ours until it has been let go. */
static std::vector<int> heldbefore;

/* The keys the window system knows: letters, digits, and a few virtual
   keys. */
static int keyof(SDL_Keycode k)
{
    switch (k) {
    case SDLK_RETURN:    return EV_VIRTUAL | VK_NEWLINE;
    case SDLK_KP_ENTER:  return EV_VIRTUAL | VK_ENTER;
    case SDLK_SPACE:     return EV_VIRTUAL | VK_SPACE;
    case SDLK_BACKSPACE: return EV_VIRTUAL | VK_BACKSPACE;
    case SDLK_DELETE:    return EV_VIRTUAL | VK_DELETE;
    case SDLK_ESCAPE:    return EV_VIRTUAL | VK_ESC;
    case SDLK_PAGEUP:    return EV_VIRTUAL | VK_PAGEUP;
    case SDLK_PAGEDOWN:  return EV_VIRTUAL | VK_PAGEDOWN;
    case SDLK_F1:        return EV_VIRTUAL | VK_F1;
    case SDLK_QUESTION:  return '?';
    }
    return (k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9) ? (int)k : 0;
}

/* The keys down on the X server right now, as keyof() gives them. */
static void keysdown(void)
{
    heldbefore.clear();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display *dpy = info.info.x11.display;
    char map[32];
    XQueryKeymap(dpy, map);
    for (int kc = 8; kc < 256; kc++)
        if (map[kc / 8] & (1 << (kc % 8))) {
            KeySym sym = XkbKeycodeToKeysym(dpy, (KeyCode)kc, 0, 0);
            /* X keysyms of letters and of these keys are SDL's keycodes too */
            SDL_Keycode k = sym == XK_Return ? SDLK_RETURN : sym == XK_KP_Enter ? SDLK_KP_ENTER
                          : sym == XK_Escape ? SDLK_ESCAPE : sym == XK_BackSpace ? SDLK_BACKSPACE
                          : sym == XK_Delete ? SDLK_DELETE : sym == XK_Prior ? SDLK_PAGEUP
                          : sym == XK_Next ? SDLK_PAGEDOWN : sym == XK_F1 ? SDLK_F1 : (SDL_Keycode)sym;
            if (int key = sym < 0x10000 ? keyof(k) : 0)
                heldbefore.push_back(key);
        }
}

static bool next(PmEvent *ev, int wait)
{
    SDL_Event e;
    Uint32 until = SDL_GetTicks() + (Uint32)(wait > 0 ? wait : 0);
    for (;;) {
        int ms = wait < 0 ? -1 : std::max(0, (int)(until - SDL_GetTicks()));
        if (xclipowned()) {   /* a paste is answered within a tick */
            xclipserve();
            ms = ms < 0 ? CLIPTICK_MS : std::min(ms, (int)CLIPTICK_MS);
        }
        if (!(ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms))) {
            if (wait < 0 || !SDL_TICKS_PASSED(SDL_GetTicks(), until))
                continue;   /* only the clipboard's tick */
            *ev = {EV_NONE, 0, 0, SDL_GetTicks()};   /* a timer is due */
            return true;
        }
        switch (e.type) {
        case SDL_QUIT:
            *ev = {EV_CLOSE, 0, 0, e.common.timestamp};
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                *ev = {EV_CLOSE, 0, 0, e.common.timestamp};
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                *ev = {EV_UNFOCUS, 0, 0, e.common.timestamp};
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {   /* a surface of the new size */
                *ev = {EV_EXPOSE, 0, 0, e.common.timestamp};
                return true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT)
                break;
            *ev = {e.type == SDL_MOUSEBUTTONDOWN ? EV_PRESS : EV_RELEASE, e.button.x,
                   height - 1 - e.button.y, e.button.timestamp};
            return true;
        case SDL_KEYUP:
            heldbefore.erase(std::remove(heldbefore.begin(), heldbefore.end(),
                                         keyof(e.key.keysym.sym)), heldbefore.end());
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat)   /* a held key is one press */
                break;
            if (std::find(heldbefore.begin(), heldbefore.end(), keyof(e.key.keysym.sym)) !=
                heldbefore.end())
                break;
            /* '?' is the key of '/' with Shift on most keyboards */
            if (e.key.keysym.sym == SDLK_SLASH && (e.key.keysym.mod & KMOD_SHIFT))
                e.key.keysym.sym = SDLK_QUESTION;
            if (int key = keyof(e.key.keysym.sym)) {
                *ev = {EV_KEY, key, (e.key.keysym.mod & KMOD_CTRL) != 0, e.key.timestamp};
                return true;
            }
            break;
        case SDL_MOUSEMOTION:
            *ev = {EV_MOVE, e.motion.x, height - 1 - e.motion.y, e.motion.timestamp};
            return true;
        }
    }
}

static void capture(bool on)
{
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

/* ---- tones ---- */

static int audio;   /* 0 not tried yet, 1 a device is open, -1 none to be had */
static SDL_AudioDeviceID device;
static SDL_AudioSpec have;

/* A sound card the ALSA library could open; without one it would fill
   stderr with its complaints before saying no. */
static bool soundcard(void)
{
    glob_t g;
    bool any = glob("/dev/snd/pcmC*D*p", 0, nullptr, &g) == 0 && g.gl_pathc > 0;
    globfree(&g);
    return any;
}

static void openaudio(void)
{
    SDL_AudioSpec want = {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio = -1;
    /* a sound server first; ALSA itself only where there is a card */
    if (!getenv("SDL_AUDIODRIVER"))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, soundcard() ? "pipewire,pulseaudio,alsa"
                                                      : "pipewire,pulseaudio");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;   /* no sound system at all: the tones are silent */
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device) {
        SDL_PauseAudioDevice(device, 0);
        audio = 1;
    } else {
        complain("sound", "cannot be played: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

static void tone(unsigned hz, unsigned ms)
{
    if (audio == 0)
        openaudio();
    if (audio < 0) {
        SDL_Delay(ms);   /* no device: the caller still waits out the tone */
        return;
    }
    size_t n = (size_t)have.freq * ms / 1000, ramp = (size_t)have.freq / 200;
    std::vector<int16_t> wave(n);
    for (size_t i = 0; i < n; i++) {
        double gain = 0.3;
        if (i < ramp)   /* soft edges, so that no click is heard */
            gain *= (double)i / ramp;
        if (n - i < ramp)
            gain *= (double)(n - i) / ramp;
        wave[i] = (int16_t)lrint(32767 * gain * sin(2 * M_PI * hz * (double)i / have.freq));
    }
    Uint32 start = SDL_GetTicks();
    SDL_QueueAudio(device, wave.data(), (Uint32)(n * sizeof wave[0]));
    while (SDL_GetQueuedAudioSize(device) > 0 || SDL_GetTicks() - start < ms)
        SDL_Delay(1);
    /* the device's own buffer still holds the last samples */
    SDL_Delay((Uint32)(1000 * have.samples / have.freq));
}

static void close(void)
{
    xcliphandoff(CLIPHANDOFF_MS);   /* what was copied outlives the window */
    if (audio > 0)
        SDL_CloseAudioDevice(device);
    audio = 0;
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
}

/* The resolution desktops draw for: the Xft.dpi resource their settings
   set, else the screen's width over its width in millimetres; elsewhere
   what SDL says. */
static int dpi(void)
{
    if (Display *dpy = XOpenDisplay(nullptr)) {
        double v = 0;
        if (const char *db = XResourceManagerString(dpy)) {
            XrmInitialize();
            XrmDatabase rdb = XrmGetStringDatabase(db);
            char *type;
            XrmValue val;
            if (rdb && XrmGetResource(rdb, "Xft.dpi", "Xft.Dpi", &type, &val) && val.addr)
                v = atof(val.addr);
            if (rdb)
                XrmDestroyDatabase(rdb);
        }
        int mm = DisplayWidthMM(dpy, DefaultScreen(dpy));
        if (!(v > 0) && mm > 0)
            v = DisplayWidth(dpy, DefaultScreen(dpy)) * 25.4 / mm;
        XCloseDisplay(dpy);
        if (v > 0 && v < 10000)
            return (int)(v + 0.5);
    }
    float across;
    return SDL_GetDisplayDPI(0, nullptr, &across, nullptr) == 0 && across > 0 ? (int)(across + 0.5f) : 96;
}

/* The box is shown by a child process in a process group of its own (SDL
   may start one more to draw it), while this one waits for it or for a
   signal to end: SIGTERM, SIGINT or SIGHUP takes the whole group, box and
   all, down with it, so that neither a box nobody can close nor one
   orphaned on the screen is left.  While our window is up, its connection
   to the display is one a child must never use: the box is then shown
   from here, over the window, and SDL draws it on a connection of its
   own. */
/* Our children, as /proc lists them, into pids; how many.  Only system
   calls, so that a signal handler may call it. */
static int children(pid_t *pids, int most)
{
    char name[64] = "/proc/self/task/", buf[4096];
    char num[16];
    int k = 0;
    for (long v = getpid(); v > 0; v /= 10)
        num[k++] = (char)('0' + v % 10);
    size_t at = strlen(name);
    while (k > 0)
        name[at++] = num[--k];
    memcpy(name + at, "/children", 10);
    int fd = open(name, O_RDONLY | O_CLOEXEC), n = 0;
    ssize_t len = fd < 0 ? -1 : read(fd, buf, sizeof buf - 1);
    if (fd >= 0)
        close(fd);
    long v = 0;
    for (ssize_t i = 0; i < len && n < most; i++) {
        if (buf[i] >= '0' && buf[i] <= '9') {
            v = v * 10 + (buf[i] - '0');
        } else if (v > 0) {
            pids[n++] = (pid_t)v;
            v = 0;
        }
    }
    return n;
}

/* While a box is up over the window, SDL waits for the process it draws
   the box in and looks at no signal: a signal to end takes that process
   down (our other children stay), then goes where it would have gone, to
   SDL's quit event, which closes the window as at any other time. */
enum { KIDS = 64 };
static pid_t before[KIDS];   /* our children before the box */
static int nbefore;
static struct sigaction sdlterm, sdlint, sdlhup;

static void boxend(int sig)
{
    int err = errno;
    pid_t now[KIDS];
    int n = children(now, KIDS);
    for (int i = 0; i < n; i++) {
        bool old = false;
        for (int j = 0; j < nbefore; j++)
            old = old || now[i] == before[j];
        if (!old)
            kill(now[i], SIGKILL);
    }
    const struct sigaction &was = sig == SIGINT ? sdlint : sig == SIGHUP ? sdlhup : sdlterm;
    if (was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN)
        was.sa_handler(sig);
    errno = err;
}

/* A box with one button that Return and Escape both press, whichever
   of them a person reaches for: 0 when it was shown. */
static int showbox(const char *caption, const char *text, SDL_Window *over)
{
    SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                   0, "OK"};
    SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, over, caption, text, 1, &ok, nullptr};
    int pressed;
    return SDL_ShowMessageBox(&box, &pressed);
}

/* The word that makes a copy of this program show a box and nothing else. */
static const char BOXWORD[] = "--show-box";
enum { NOEXEC = 127 };   /* the copy could not be started */

int pmboxmain(int argc, char **argv)
{
    if (argc != 4 || strcmp(argv[1], BOXWORD) != 0)
        return -1;
    return showbox(argv[2], argv[3], nullptr) == 0 ? 0 : 1;
}

/* Over our window the box is shown by a fresh copy of this program, which
   has a connection to the display of its own, while the window is kept
   painted: what the desktop uncovers is put back, and input meanwhile is
   the box's, not ours, as under any box.  A request to close, or a
   signal to end, takes the box down and then goes where it would have
   gone.  0 if it was not shown, 1 if it was, -1 if the copy could not be
   started. */
static int boxover(const char *caption, const char *text)
{
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/proc/self/exe", "quenby", BOXWORD, caption, text, (char *)nullptr);
        _exit(NOEXEC);
    }
    if (pid < 0)
        return -1;
    setpgid(pid, pid);
    bool quit = false;
    int st = 0;
    for (;;) {
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            break;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 20))
            continue;
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            quit = true;
            kill(-pid, SIGKILL);
        } else if (e.type == SDL_WINDOWEVENT) {
            SDL_UpdateWindowSurface(window);
        }
    }
    if (quit) {
        SDL_Event q = {};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    }
    if (WIFEXITED(st) && WEXITSTATUS(st) == NOEXEC)
        return -1;
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

static bool alert(const char *caption, const char *text)
{
    if (window) {
        if (int shown = boxover(caption, text); shown >= 0)
            return shown;
        /* no copy to be had: shown from here, the window waiting */
        nbefore = children(before, KIDS);
        struct sigaction ours = {};
        ours.sa_handler = boxend;
        sigemptyset(&ours.sa_mask);
        sigaction(SIGTERM, &ours, &sdlterm);
        sigaction(SIGINT, &ours, &sdlint);
        sigaction(SIGHUP, &ours, &sdlhup);
        bool shown = showbox(caption, text, window) == 0;
        sigaction(SIGTERM, &sdlterm, nullptr);
        sigaction(SIGINT, &sdlint, nullptr);
        sigaction(SIGHUP, &sdlhup, nullptr);
        return shown;
    }
    sigset_t ends, was;
    sigemptyset(&ends);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&ends, sig);
    sigprocmask(SIG_BLOCK, &ends, &was);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        sigprocmask(SIG_SETMASK, &was, nullptr);
        _exit(showbox(caption, text, nullptr) == 0 ? 0 : 1);
    }
    bool shown = false;
    if (pid > 0) {
        setpgid(pid, pid);
        for (;;) {
            int sig = sigwaitinfo(&ends, nullptr), st;
            if (sig == SIGCHLD) {
                pid_t r = waitpid(pid, &st, WNOHANG);
                if (r == 0)
                    continue;   /* some other child */
                shown = r == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
                break;
            }
            if (sig > 0) {
                kill(-pid, SIGKILL);
                waitpid(pid, &st, 0);
                break;
            }
        }
    }
    sigprocmask(SIG_SETMASK, &was, nullptr);
    return shown;
}

/* On X, from a connection of our own, in every form asked for (xclip.cpp);
   elsewhere SDL's. */
static bool clip(const char *text)
{
    return xclipset(text) || SDL_SetClipboardText(text) == 0;
}

const Backend sdlbackend = {
    init, open, place, show, dpi, workarea, present, next, capture, tone, alert, clip, close,
};
