/*
 * Presentation spaces and drawing into the client's pixel buffer.
 *
 * A presentation space draws into one window: its origin is the window's
 * bottom-left corner, nothing lands outside the window, and the client
 * never draws over its push buttons.  Text is drawn a byte at a time in
 * character cells of a sans font found through fontconfig, rendered
 * without smoothing so that every pixel is in the colour asked for.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "inkline.h"
#include "internal.h"

// Turns drawing calls made through a handle into device pixels in the shared buffer. WinBeginPaint
// or WinGetPS hands out the handle, the Gpi calls draw with the colour, mix and position kept
// under it, and WinEndPaint or WinReleasePS gives it back and shows the result. Lines and boxes
// work in the program's pixels and are enlarged by put; ink and text go to putdev directly, so
// they use the display's full resolution. Both ways end in putdev, which does all the clipping.
// Text shares one font, which fontinit must have opened and which fontscale has to follow whenever
// scale changes.
enum { FONTPOINTS = 12 };

namespace {
struct PS {
    bool used;
    HWND hwnd;
    LONG color;
    LONG mix;
    POINTL pos;
};
}

// Slots are reused, never removed, so a handle keeps its index. Growing the vector moves its
// elements: a PS pointer is good only until the next newps.
static std::vector<PS> spaces;   /* HPS = index + 1 */
static TTF_Font *font;

static uint32_t rgbof(LONG color)
{
    static const uint32_t table[16] = {
        0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
        0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
    };
    // Only positive values are tested for the flag: a negative one has its high bits set and could
    // pass for an RGB colour.
    if (color > 0 && (color & CLR_RGB))
        return (uint32_t)color & 0xFFFFFF;
    if (color == CLR_WHITE)
        return 0xFFFFFF;
    if (color == CLR_BLACK)
        return 0x000000;
    return color >= 0 && color < 16 ? table[color] : 0x000000;
}

/* ---- font ---- */

bool fontinit(void)
{
    std::string path;

    if (!TTF_WasInit() && TTF_Init() != 0) {
        pmseterror("cannot draw text: %s", TTF_GetError());
        return false;
    }
    if (FcInit()) {
        FcPattern *pat = FcNameParse((const FcChar8 *)"sans");
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern *match = FcFontMatch(nullptr, pat, &res);
        FcChar8 *file;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = (const char *)file;
        // The file name belongs to match, so path had to take its copy before this.
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pat);
    }
    /* at the size it is shown, so that it stays sharp */
    font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), FONTPOINTS * scale);
    if (!font) {
        pmseterror("no sans font to draw text with%s%s", path.empty() ? "" : ": ",
                   path.empty() ? "" : TTF_GetError());
        return false;
    }
    return true;
}

// Reopening is not needed: the open font is set to the new size, 24 points at scale 2. False if
// there is no font or the size is refused.
bool fontscale(void)
{
    return font && TTF_SetFontSize(font, FONTPOINTS * scale) == 0;
}

// The font must be closed while SDL_ttf is still up. This also copes with a fontinit that failed
// halfway, as each step checks what there is to undo.
void fontdone(void)
{
    if (font)
        TTF_CloseFont(font);
    font = nullptr;
    if (TTF_WasInit())
        TTF_Quit();
    FcFini();
}

// The width of a character's cell in device pixels. A zero byte, or one the font has no glyph for,
// is as wide as a space.
static int advance(unsigned char c)
{
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics(font, c ? c : ' ', &minx, &maxx, &miny, &maxy, &adv) != 0)
        TTF_GlyphMetrics(font, ' ', &minx, &maxx, &miny, &maxy, &adv);
    return adv;
}

/* ---- pixels ---- */

static PS *ps(HPS h)
{
    // Handles start at 1, so 0 is never valid; one given back is refused until its slot is used
    // again.
    return h >= 1 && h <= spaces.size() && spaces[h - 1].used ? &spaces[h - 1] : nullptr;
}

/* Where a window's own origin lies in the client, and its size. */
static bool area(HWND hwnd, int *ox, int *oy, int *w, int *h)
{
    WinRec *wp = win(hwnd);
    if (!wp || wp->kind == KIND_FRAME)
        return false;
    if (wp->kind == KIND_CLIENT) {
        *ox = *oy = 0;
        *w = fbw, *h = fbh;
    } else {
        *ox = wp->x, *oy = wp->y;
        *w = wp->cx, *h = wp->cy;
    }
    return true;
}

/* Where one drawing call may land, looked up once for all its pixels: a
   whole repaint puts millions of device pixels. */
namespace {
struct Room {
    bool ok;
    int ox, oy, w, h;            /* the window in the client, in pixels */
    std::vector<RECTL> hidden;   /* its children's places, drawn by them */
};
}

static Room roomof(const PS *p)
{
    Room r = {};
    r.ok = area(p->hwnd, &r.ox, &r.oy, &r.w, &r.h);
    if (r.ok)
        hiders(p->hwnd, &r.hidden);
    return r;
}

static bool hiddenat(const Room &r, int px, int py)
{
    const RECTL *c = r.hidden.data();
    for (size_t k = 0, n = r.hidden.size(); k < n; k++)
        if (px >= c[k].xLeft && px < c[k].xRight && py >= c[k].yBottom && py < c[k].yTop)
            return true;
    return false;
}

/* Puts one device pixel at device coordinates x, y of the window. */
static void putdev(const Room &r, int x, int y, uint32_t rgb)
{
    if (!r.ok || x < 0 || y < 0 || x >= r.w * scale || y >= r.h * scale)
        return;
    int cx = r.ox * scale + x, cy = r.oy * scale + y, dw = fbw * scale, dh = fbh * scale;
    if (cx < 0 || cy < 0 || cx >= dw || cy >= dh || hiddenat(r, cx / scale, cy / scale))
        return;
    pixels[(size_t)(dh - 1 - cy) * dw + cx] = 0xFF000000u | rgb;
    touched(cx, dh - 1 - cy, cx, dh - 1 - cy);
}

/* Fills window pixels x0-x1, y0-y1 (window coordinates, edges in), each
   scale x scale device pixels, wherever no child hides them. */
static void fill(const Room &r, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    if (!r.ok)
        return;
    x0 = std::max(x0, std::max(0, -r.ox)), x1 = std::min(x1, std::min(r.w, fbw - r.ox) - 1);
    y0 = std::max(y0, std::max(0, -r.oy)), y1 = std::min(y1, std::min(r.h, fbh - r.oy) - 1);
    if (x0 > x1 || y0 > y1)
        return;
    size_t dw = (size_t)fbw * scale, dh = (size_t)fbh * scale;
    uint32_t v = 0xFF000000u | rgb, *px = pixels.data();
    std::vector<std::pair<int, int>> cut;   /* a row's runs the children hide, client x from-to */
    for (int y = y0; y <= y1; y++) {
        int py = r.oy + y;
        cut.clear();
        for (const RECTL &c : r.hidden)
            if (py >= c.yBottom && py < c.yTop)
                cut.push_back({(int)c.xLeft, (int)c.xRight});
        std::sort(cut.begin(), cut.end());
        /* the runs between them, each scale rows of device pixels */
        int from = r.ox + x0, last = r.ox + x1;
        auto run = [&](int a, int b) {   /* client x a to b, edges in */
            if (a > b)
                return;
            for (int j = 0; j < scale; j++) {
                uint32_t *row = px + (dh - 1 - ((size_t)py * scale + j)) * dw;
                std::fill(row + (size_t)a * scale, row + (size_t)(b + 1) * scale, v);
            }
        };
        for (const auto &c : cut) {
            run(from, std::min(last, c.first - 1));
            from = std::max(from, c.second);
        }
        run(from, last);
    }
    touched((r.ox + x0) * scale, (int)dh - (r.oy + y1 + 1) * scale, (r.ox + x1 + 1) * scale - 1,
            (int)dh - (r.oy + y0) * scale - 1);
}

/* Puts one pixel at window coordinates x, y. */
static void put(const Room &r, int x, int y, uint32_t rgb)
{
    fill(r, x, y, x, y, rgb);
}

/* ---- presentation spaces ---- */

static HPS newps(HWND hwnd)
{
    if (!win(hwnd))
        return 0;
    PS p = {true, hwnd, CLR_BLACK, BM_LEAVEALONE, {0, 0}};
    for (size_t i = 0; i < spaces.size(); i++)
        if (!spaces[i].used) {
            spaces[i] = p;
            return (HPS)(i + 1);
        }
    spaces.push_back(p);
    return (HPS)spaces.size();
}

HPS WinBeginPaint(HWND hwnd, HPS, RECTL *)
{
    return newps(hwnd);
}

// Clearing invalid is what ends the paint request; otherwise nextmsg would return the same
// WM_PAINT again.
BOOL WinEndPaint(HPS hps)
{
    PS *p = ps(hps);
    if (!p)
        return FALSE;
    if (WinRec *w = win(p->hwnd))
        w->invalid = false;
    p->used = false;
    present();
    return TRUE;
}

// For drawing outside a WM_PAINT. Giving it back leaves the invalid flag alone, so a paint that is
// due still comes.
HPS WinGetPS(HWND hwnd)
{
    return newps(hwnd);
}

BOOL WinReleasePS(HPS hps)
{
    PS *p = ps(hps);
    if (!p)
        return FALSE;
    p->used = false;
    present();   /* drawing outside painting shows at once */
    return TRUE;
}

/* ---- drawing ---- */

BOOL GpiErase(HPS hps)
{
    PS *p = ps(hps);
    int ox, oy, w, h;
    if (!p || !area(p->hwnd, &ox, &oy, &w, &h))
        return FALSE;
    fill(roomof(p), 0, 0, w - 1, h - 1, rgbof(CLR_BACKGROUND));
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG color)
{
    PS *p = ps(hps);
    if (!p)
        return FALSE;
    p->color = color;
    return TRUE;
}

BOOL GpiSetBackMix(HPS hps, LONG mix)
{
    PS *p = ps(hps);
    if (!p)
        return FALSE;
    p->mix = mix;
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL *pt)
{
    PS *p = ps(hps);
    if (!p)
        return FALSE;
    p->pos = *pt;
    return TRUE;
}

LONG GpiLine(HPS hps, const POINTL *pt)
{
    PS *p = ps(hps);
    if (!p)
        return 0;
    int x = p->pos.x, y = p->pos.y;
    int dx = abs(pt->x - x), dy = -abs(pt->y - y);
    int sx = x < pt->x ? 1 : -1, sy = y < pt->y ? 1 : -1, e = dx + dy;
    uint32_t rgb = rgbof(p->color);
    Room r = roomof(p);
    for (;;) {
        put(r, x, y, rgb);
        if (x == pt->x && y == pt->y)
            break;
        int e2 = 2 * e;
        if (e2 >= dy)
            e += dy, x += sx;
        if (e2 <= dx)
            e += dx, y += sy;
    }
    p->pos = *pt;
    return 1;
}

LONG GpiBox(HPS hps, LONG control, const POINTL *corner, LONG, LONG)
{
    PS *p = ps(hps);
    if (!p)
        return 0;
    int x0 = std::min(p->pos.x, corner->x), x1 = std::max(p->pos.x, corner->x);
    int y0 = std::min(p->pos.y, corner->y), y1 = std::max(p->pos.y, corner->y);
    uint32_t rgb = rgbof(p->color);
    Room r = roomof(p);
    if (control == DRO_FILL || control == DRO_OUTLINEFILL)
        fill(r, x0, y0, x1, y1, rgb);
    if (control == DRO_OUTLINE || control == DRO_OUTLINEFILL) {
        fill(r, x0, y0, x1, y0, rgb);
        fill(r, x0, y1, x1, y1, rgb);
        fill(r, x0, y0, x0, y1, rgb);
        fill(r, x1, y0, x1, y1, rgb);
    }
    return 1;
}

BOOL GpiInk(HPS hps, const POINTL *a, const POINTL *b, LONG r, const RECTL *clip)
{
    PS *p = ps(hps);
    if (!p)
        return FALSE;
    /* all in device pixels, their centres at .5 */
    double f = (double)scale / FINE, ax = a->x * f, ay = a->y * f, bx = b->x * f, by = b->y * f;
    double rad = r * f, dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    int x0 = std::max((int)std::floor(std::min(ax, bx) - rad), (int)clip->xLeft * scale);
    int x1 = std::min((int)std::ceil(std::max(ax, bx) + rad), (int)clip->xRight * scale - 1);
    int y0 = std::max((int)std::floor(std::min(ay, by) - rad), (int)clip->yBottom * scale);
    int y1 = std::min((int)std::ceil(std::max(ay, by) + rad), (int)clip->yTop * scale - 1);
    uint32_t rgb = rgbof(p->color);
    Room room = roomof(p);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            if (inkdist2(x + 0.5 - ax, y + 0.5 - ay, dx, dy, len2) <= rad * rad)
                putdev(room, x, y, rgb);
        }
    return TRUE;
}

LONG GpiBoxAt(HPS hps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL p = {x0, y0};
    GpiMove(hps, &p);
    p = {x1, y1};
    return GpiBox(hps, control, &p, 0, 0);
}

/* Text is drawn in device pixels, each character in a cell as wide as
   its advance; the cells' top lies a font's ascent above start. */
LONG GpiCharStringAt(HPS hps, const POINTL *start, LONG count, const char *bytes)
{
    PS *p = ps(hps);
    if (!p)
        return 0;
    int asc = TTF_FontAscent(font), height = TTF_FontHeight(font);
    int x = start->x * scale, top = start->y * scale + asc - 1;   /* device pixels */
    uint32_t rgb = rgbof(p->color), bg = rgbof(CLR_BACKGROUND);
    SDL_Color black = {0, 0, 0, 255};
    Room r = roomof(p);

    for (LONG i = 0; i < count; i++) {
        unsigned char c = (unsigned char)bytes[i];
        int adv = advance(c);
        if (p->mix == BM_OVERPAINT)
            for (int y = top - height + 1; y <= top; y++)
                for (int k = 0; k < adv; k++)
                    putdev(r, x + k, y, bg);
        SDL_Surface *g = c && c != ' ' ? TTF_RenderGlyph_Solid(font, c, black) : nullptr;
        if (g) {
            for (int row = 0; row < g->h; row++) {
                const Uint8 *line = (const Uint8 *)g->pixels + (size_t)row * g->pitch;
                for (int k = 0; k < g->w; k++)
                    if (line[k])
                        putdev(r, x + k, top - row, rgb);
            }
            SDL_FreeSurface(g);
        }
        x += adv;
    }
    p->pos = {(x + scale / 2) / scale, start->y};
    return 1;
}

LONG GpiQueryWidth(HPS hps, LONG count, const char *bytes)
{
    if (!ps(hps) || !font)
        return 0;
    int w = 0;
    for (LONG i = 0; i < count; i++)
        w += advance((unsigned char)bytes[i]);
    // Rounded up so that the text surely fits: 31 device pixels at scale 2 are 16.
    return (w + scale - 1) / scale;
}

/* ---- the look of a push button ---- */

static int textwidth(const std::string &s)
{
    int w = 0;
    for (unsigned char c : s)
        w += advance(c);
    return w;
}

// Needs a live button, as buttonproc has when its WM_PAINT arrives.
void drawbutton(HWND hwnd)
{
    WinRec *b = win(hwnd);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    int w = b->cx, h = b->cy, in = b->pressed ? 1 : 0;
    POINTL pt;

    GpiSetColor(hps, CLR_PALEGRAY);
    pt = {0, 0};
    GpiMove(hps, &pt);
    pt = {w - 1, h - 1};
    GpiBox(hps, DRO_FILL, &pt, 0, 0);
    GpiSetColor(hps, CLR_BLACK);
    // The same pt serves again because GpiBox left the position at 0,0.
    GpiBox(hps, DRO_OUTLINE, &pt, 0, 0);

    /* light from the top left; held down, the shadow moves there */
    GpiSetColor(hps, b->pressed ? CLR_DARKGRAY : CLR_WHITE);
    pt = {1, 1};
    GpiMove(hps, &pt);
    pt = {1, h - 2};
    GpiLine(hps, &pt);
    pt = {w - 2, h - 2};
    GpiLine(hps, &pt);
    // Goes on from the top right corner, where the last line ended, and stops at 2 to leave the
    // left edge's lowest pixel as it is.
    GpiSetColor(hps, b->pressed ? CLR_PALEGRAY : CLR_DARKGRAY);
    pt = {w - 2, 1};
    GpiLine(hps, &pt);
    pt = {2, 1};
    GpiLine(hps, &pt);

    GpiSetColor(hps, CLR_BLACK);
    int asc = TTF_FontAscent(font), desc = TTF_FontDescent(font);
    // desc is negative, so asc + desc centres the cell around its baseline: with h 24, asc 12,
    // desc -4 and scale 1 the baseline is at 8 and the cell spans 4 to 20. Held down, the text
    // moves one pixel right and down.
    pt = {(w - textwidth(b->text) / scale) / 2 + in, (h - (asc + desc) / scale) / 2 - in};
    GpiCharStringAt(hps, &pt, (LONG)b->text.size(), b->text.c_str());
    WinEndPaint(hps);
}
