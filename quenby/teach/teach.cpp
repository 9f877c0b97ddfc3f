/*
 * Teach mode (--teach): the user teaches the network their own hand.
 *
 * A digit key saves the drawing, labelled with that digit, to the user's
 * collection (collection.cpp); Learn trains a new network from the shipped
 * network's recipe and the collection in a trainer process of its own
 * (learn.cpp).  Here: teach mode made ready and ended; the digit keys and
 * Ctrl+Z; Forget, back to the shipped network, and Back, to the one
 * before.  What each says goes to the strip (strip.cpp); the outputs
 * follow the drawing (follow.cpp).
 */
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "teach.h"

/* The canvas as the latest take-back left it: a second Ctrl+Z takes the
   save before back in its place, as an undo goes on back.  Any change to
   the drawing since makes it the user's own, never to be drawn over. */
static long backchanges = -1;   /* penchanges then */
static int32_t backcells[NSIZE];

void teachready(const char *weightfile)
{
    std::string yours = indata(YOURNET);
    if (strcmp(weightfile, shipped) == 0)
        inuse = NET_SHIPPED;
    else if (yours == weightfile)
        inuse = learnedfrom(YOURNET);
    else
        inuse = NET_NAMED;
    ownnames();
    leftovers();
    penload();
    numbercanvas = false;   /* the window opens laid out for one digit */
    tlay = &teachlayout;
    shippedbefore = learnstands = false;
    backchanges = -1;   /* no take-back of this window's yet */
    collectionready();
    follownew(hwndClient);   /* "draw a digit", as after every other emptying */
    if (*collectionfault)
        complain(nullptr, "%s/%s", datadir, collectionfault);
    if (*netfault || *collectionfault) {
        say(0, "%s%s%s", netfault, *netfault && *collectionfault ? " \xB7 " : "", collectionfault);
    } else {
        say(0, drawingcount ? "%d of yours. Draw a digit, press its key to save it" :
                       HINT, drawingcount);
    }
}

/* ---- a digit key, and Ctrl+Z ---- */

/* A save that failed with err said on stderr and the line; false for none. */
static bool notsaved(HWND hwnd, int err)
{
    if (!err)
        return false;
    complain(indata(COLLECTION).c_str(), "cannot write: %s", fileerror(err));
    say(hwnd, "Not saved: %s", fileerror(err));
    return true;
}

/* A number's digits typed so far, for the canvas as it was then: typing
   labels its digits in order, and the last one saves them all. */
static std::string typed;
static long typedfor = -1;   /* penchanges when they were typed */

bool typing(void)
{
    return !typed.empty() && typedfor == penchanges && !numberread.empty() && pendrawn();
}

bool typingstop(HWND hwnd)
{
    if (!typing())
        return false;
    typed.clear();
    say(hwnd, "Gave up typing the number: nothing saved");
    return true;
}

static void numberkey(HWND hwnd, char c)
{
    if (!typing())
        typed.clear();
    typed += c;
    typedfor = penchanges;
    if (typed.size() < numberread.size()) {
        std::string shown;   /* "2 0 _ _" */
        for (size_t i = 0; i < numberread.size(); i++)
            shown += std::string(i ? " " : "") + (i < typed.size() ? typed[i] : '_');
        say(hwnd, "The number: %s \xB7 type its next digit (Escape gives up)", shown.c_str());
        return;
    }
    std::string digits = typed;
    typed.clear();
    std::vector<float> in;
    std::vector<std::string> kept;   /* each digit's strokes, as its cells were made of them */
    for (const Digitread &dg : numberread) {
        in.insert(in.end(), dg.in, dg.in + NSIZE);
        kept.push_back(pentext(dg));
    }
    if (notsaved(hwnd, savedrawings(digits, in.data(), strokes, kept)))
        return;
    clearcmd(hwnd);
    follow(hwnd);
    say(hwnd, "Saved the number %s, a drawing a digit \xB7 %d of yours", digits.c_str(), drawingcount);
}

void labelsave(HWND hwnd, char c)
{
    if (!numberread.empty())   /* its digits are typed in their order */
        return numberkey(hwnd, c);
    if (gridblank()) {
        say(hwnd, "Nothing drawn: draw a %c first, then press %c", c, c);
        return;
    }
    float in[NSIZE];
    drawninput(in);
    if (notsaved(hwnd, savedrawing(c, in, strokes, penkept())))
        return;
    clearcmd(hwnd);
    follow(hwnd);
    say(hwnd, "Saved as %c \xB7 %d of yours (%c: %d)", c, drawingcount, c, drawingsof[outputof(c)]);
}


static bool asbackleft(void)
{
    return backchanges == penchanges && memcmp(backcells, cells, sizeof backcells) == 0;
}

static bool sameink(const Strokes &a, const Strokes &b)
{
    return a.starts == b.starts && a.ink.size() == b.ink.size() &&
           std::equal(a.ink.begin(), a.ink.end(), b.ink.begin(), [](const Inkpt &p, const Inkpt &q) {
               return p.x == q.x && p.y == q.y && p.down == q.down;
           });
}

/* Why the latest save cannot come back to the canvas shown now, or null. */
static const char *cannotcomeback(const float *last, const Strokes &pen)
{
    bool blank = gridblank() && strokes.ink.empty();
    if (pendrawn() && pen.ink.empty())
        return "Not taken back: it was drawn on the cell grid; G goes to the grid, then Ctrl+Z";
    if (!pendrawn() && !pen.ink.empty())
        return "Not taken back: it was drawn with the pen; G goes back to the pen, then Ctrl+Z";
    if (blank || asbackleft())
        return nullptr;
    /* the very drawing saved is no loss: the same strokes, or on the
       grid the same cells */
    float in[NSIZE];
    drawninput(in);
    if (pendrawn() ? sameink(strokes, pen) : memcmp(in, last, sizeof in) == 0)
        return nullptr;
    return pendrawn() ? "Not taken back: it would replace the drawing on the canvas; save it "
                        "with its digit's key, or Clear it, first"
                      : "Not taken back: it would replace the drawing on the grid; save it "
                        "with its digit's key, or Clear it, first";
}

void undosave(HWND hwnd)
{
    const Strokes *pen = nullptr;
    const float *last = lastsaved(&pen);
    if (!last) {
        say(hwnd, "Nothing saved in this window to take back");
        return;
    }
    if (const char *why = cannotcomeback(last, *pen)) {
        say(hwnd, "%s", why);
        return;
    }
    std::string c;
    float in[NSIZE];
    Strokes back;
    strokeend();   /* its strokes take the canvas */
    int err = takeback(&c, in, &back);
    if (err == ESTALE) {
        say(hwnd, "samples.dat has changed since: nothing taken back");
        return;
    }
    if (err) {
        complain(indata(COLLECTION).c_str(), "cannot write: %s", fileerror(err));
        say(hwnd, "Not taken back: %s", fileerror(err));
        return;
    }
    /* the drawing comes back, to be saved under the right key, and is
       read afresh: what the canvas shows is what is read */
    typed.clear();
    if (pendrawn()) {
        strokes = back;
        numberback();   /* saved on the number canvas: back to it */
        penback();
        tocells();
    } else {
        penclear();
        for (int k = 0; k < NSIZE; k++)   /* the grid's cells are whole */
            cells[k] = in[k] != 0 ? CELL_SET : CELL_CLEAR;
    }
    backchanges = penchanges;
    memcpy(backcells, cells, sizeof backcells);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    follownew(hwnd);
    if (c.size() > 1)
        say(hwnd, "Took back the number %s \xB7 %d of yours", c.c_str(), drawingcount);
    else
        say(hwnd, "Took back the %c \xB7 %d of yours (%c: %d)", c[0], drawingcount, c[0], drawingsof[outputof(c[0])]);
}

/* ---- G: the pen or the cell grid ---- */

void pentoggle(HWND hwnd)
{
    if (numbercanvas)
        return say(hwnd, "N goes back to the one-digit canvas, then G changes to the cell grid");
    bool drawn = !gridblank();
    penmode = !penmode;
    std::string kept;   /* the mode changes all the same */
    if (int err = pensave()) {
        complain(indata(PENMODE).c_str(), "cannot write: %s", fileerror(err));
        kept = std::string(" \xB7 not remembered for the next start: ") + fileerror(err);
    }
    clearcmd(hwnd);
    follownew(hwnd);
    say(hwnd, penmode ? "The pen: draw a digit with the mouse, any size, anywhere on the canvas%s%s"
                      : "The cell grid: a press or a drag sets the cells it passes over%s%s",
        drawn ? " (the drawing was cleared)" : "", kept.c_str());
}

/* ---- Forget, and back ---- */

/* The shipped network in use, yours kept as weights.bin.old; false if not
   (said why, each message starting with refused). */
static bool toshipped(HWND hwnd, const char *refused)
{
    if (const char *why = usenet(shipped, putaside, shipped)) {
        if (why != BUSY)
            complain(shipped, "not used: %s", why);
        say(hwnd, why == BUSY ? "%s: %s" : "%s: the shipped network %s", refused, why);
        return false;
    }
    shippedbefore = learnstands = false;
    follownew(hwnd);
    return true;
}

void forgetcmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Learning: wait for it, or close the window to abandon it");
        return;
    }
    bool had = access(indata(YOURNET).c_str(), F_OK) == 0;
    bool kept = access(indata(OLDNET).c_str(), F_OK) == 0;
    if (inuse == NET_SHIPPED && !had) {   /* nothing to put aside: it says where yours is */
        say(hwnd, kept ? "The shipped network is in use already; yours is kept as %s (B brings it back)"
                       : "The shipped network is in use already", userpath(OLDNET).c_str());
        return;
    }
    if (toshipped(hwnd, "Not forgotten"))
        say(hwnd, had ? "The shipped network again; yours is kept as %s (B brings it back)"
                      : "The shipped network again (you had none of your own)",
            userpath(OLDNET).c_str());
}

/* Both files hold the same bytes (a Learn that learned nothing new). */
static bool samebytes(const char *a, const char *b)
{
    std::string x, y;
    for (auto [name, to] : {std::make_pair(a, &x), std::make_pair(b, &y)}) {
        int fd = openplain(name, O_RDONLY);
        if (fd < 0)
            return false;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0 && to->size() <= WFILESIZE)
            to->append(buf, (size_t)n);
        close(fd);
    }
    return x.size() == WFILESIZE && x == y;
}

/* B swaps the network in use with the one before it: yours and
   weights.bin.old, or, where there is no weights.bin.old, yours and the
   shipped network, which was before your first. */
void backcmd(HWND hwnd)
{
    if (learning()) {
        say(hwnd, "Learning: wait for it, or close the window to abandon it");
        return;
    }
    std::string old = indata(OLDNET), yours = indata(YOURNET);
    bool hasold = access(old.c_str(), F_OK) == 0;
    if (shippedbefore && inuse != NET_SHIPPED && inuse != NET_NAMED) {   /* a Learn undone */
        if (toshipped(hwnd, "Not gone back"))
            say(hwnd, "The shipped network again, the one before that Learn; the learned one is kept "
                      "as %s (B brings it back)", userpath(OLDNET).c_str());
        return;
    }
    if (!hasold && inuse != NET_SHIPPED && inuse != NET_NAMED) {
        if (toshipped(hwnd, "Not gone back"))
            say(hwnd, "The shipped network again, the one before yours; yours is kept as "
                      "%s (B brings it back)", userpath(OLDNET).c_str());
        return;
    }
    if (!hasold) {
        say(hwnd, "There is no network before this one to go back to");
        return;
    }
    if (samebytes(old.c_str(), yours.c_str())) {   /* a swap would change nothing */
        say(hwnd, "Your previous network, weights.bin.old, is the same as the one in use: nothing changed");
        return;
    }
    bool had = access(yours.c_str(), F_OK) == 0;
    if (const char *why = usenet(old.c_str(), bringback, yours.c_str())) {
        if (why != BUSY)
            complain(old.c_str(), "not brought back: %s", why);
        say(hwnd, why == BUSY ? "Not brought back: %s" : "Your previous network, weights.bin.old, %s", why);
        return;
    }
    shippedbefore = learnstands = false;
    follownew(hwnd);
    say(hwnd, had ? "Your previous network again; the one before is now weights.bin.old"
                  : "Your previous network again; B goes back to the shipped one");
}

/* ---- Start, and help ---- */

/* Where the result log is, as the user writes it. */
static std::string resultlog(void)
{
    char cwd[4096];
    return tilde(std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/outputs.dat");
}

void startsaid(HWND hwnd)
{
    char c = commentarr[result];
    if (int err = resultlost())   /* said on the line too: stderr is seldom seen */
        return say(hwnd, "Start did not log it: %s: cannot write: %s", resultlog().c_str(), fileerror(err));
    say(hwnd, "Start logged %c and the outputs to %s, %zu bytes",
        c > ' ' && c < 127 ? c : '?', resultlog().c_str(), resultbytes());
}

void startnumber(HWND hwnd)
{
    int32_t drawn[NSIZE];
    memcpy(drawn, cells, sizeof drawn);
    const float *shown = shares;
    std::vector<Digitread> digits = numberread;
    int lost = 0, err = 0;
    size_t bytes = 0;
    for (const Digitread &digit : digits) {
        for (int k = 0; k < NSIZE; k++)
            cells[k] = digit.in[k] != 0 ? CELL_SET : CELL_CLEAR;
        shares = digit.in;
        startcmd(hwnd);
        if (resultlost())
            lost++, err = resultlost();
        bytes += resultbytes();
    }
    memcpy(cells, drawn, sizeof drawn);
    shares = shown;
    follownew(hwnd);   /* the panel back on the digit written latest */
    if (lost) {
        say(hwnd, "Start did not log %d of the number's %zu records: %s: cannot write: %s", lost,
            digits.size(), resultlog().c_str(), fileerror(err));
        return;
    }
    say(hwnd, "Start logged %s, a record a digit, to %s, %zu bytes in all", numbertext(digits).c_str(),
        resultlog().c_str(), bytes);
}

void copycmd(HWND hwnd)
{
    std::string text = numbertext(numberread);
    if (numberread.empty() && !gridblank()) {   /* one digit: as the label names it */
        int n = lastverdict.named;
        text = n >= 0 && n < 10 ? std::string(1, (char)('0' + n)) : "?";
    }
    if (text.empty())
        return say(hwnd, "Nothing to copy: write a number first");
    size_t q = text.find('?');
    if (q != std::string::npos && text.size() == 1)
        return say(hwnd, "Not copied: it is not sure of the digit (?)");
    if (q != std::string::npos)
        return say(hwnd, "Not copied: it is not sure of digit %zu of %zu (?)", q + 1, text.size());
    if (!WinCopyText(text.c_str()))
        return say(hwnd, "Not copied: the desktop has no clipboard to take it");
    say(hwnd, "Copied %s to the clipboard", text.c_str());
}

/* Every key from the command table that does it, a few to a line with
   what each does in short (as far as its first ";" or "("), so that the
   box keeps room on a 768-pixel screen; then what each part of the window
   shows.  The box's text is UTF-8. */
void helpcmd(HWND hwnd)
{
    enum { HELPCOLUMNS = 60 };   /* the box's lines */
    std::string text = "Keys\n", line;
    for (auto &[keys, what] : keytable()) {
        std::string brief = what.substr(0, what.find_first_of(";("));
        while (!brief.empty() && brief.back() == ' ')
            brief.pop_back();
        std::string item = keys + "  " + brief;
        if (!line.empty() && line.size() + 5 + item.size() > HELPCOLUMNS)
            text += line + "\n", line.clear();
        line += (line.empty() ? "" : "  \xC2\xB7  ") + item;
    }
    char rule[96];
    snprintf(rule, sizeof rule, "Below: Char 7, or Not sure (under %.2f, or not %.2f ahead)\n", SUREOUT, SUREBY);
    text += line + "\n\nThe window\n"
            "Canvas: any size, anywhere; side by side, a number\n" + std::string(rule) +
            "Outputs 0-9: each digit's output, 0.00 to 1.00\n"
            "Hidden: the hidden neurons; below, the 8 x 8 cells given\n"
            "Network: the one in use: shipped, yours (from L) or named";
    if (!WinMessageBox(HWND_DESKTOP, hwnd, text.c_str(), "Digit recogniser: keys", 0, MB_OK))
        say(hwnd, "No box could be shown: quenby --help lists the keys, quenby(1) the window");
}

void teachend(void)
{
    learnstop();
    picturestop();
    dropnames();
}
