/*
 * The learning curve and the progress line.  Both come from the forward
 * pass that every learning step makes anyway, read before the step
 * changes the weights: a pass's mean squared error over its patterns and
 * their 64 outputs, and how many of them the recogniser's rule gets
 * right.  So watching costs no extra pass through the network.
 *
 * Drawings given with --test are never learned: after each pass the
 * network is run on them once more, for their own error and count.
 *
 * The curve is kept in memory and written when training ends, whole or
 * not at all, as the weight file is: CSV, or a plot drawn by PLplot.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>

#include <plplot.h>

#include "tolvar.h"

/* One row of the curve. */
struct Point {
    int pass;
    double mse;
    long right;
    double testmse;   /* of the --test drawings after the pass */
    long testright;
};

static std::vector<Point> curve;
static double passerr;      /* squared errors of this pass so far */
static long passright;      /* patterns of this pass recognised so far */
static long passsteps;      /* patterns of this pass fed so far */
static double allsteps;     /* patterns fed since training began */
static long most;           /* patterns of the longest pass */
static int npasses;
static bool showing;        /* the progress line is wanted and may be drawn */
static double started, drawn;   /* when training began, the line was last drawn */
static size_t linelen;      /* of the line on the screen, to erase it */

int curvekind(const char *file)
{
    size_t n = strlen(file);
    auto ends = [&](const char *e) { return n > strlen(e) && strcmp(file + n - strlen(e), e) == 0; };
    return ends(".csv") ? CURVE_CSV : ends(".png") ? CURVE_PNG : ends(".svg") ? CURVE_SVG : 0;
}

static double now(void)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void curvestart(int passes)
{
    npasses = passes;
    curve.clear();
    curve.reserve((size_t)passes);
    passerr = 0;
    passright = 0;
    passsteps = 0;
    allsteps = 0;
    most = 0;
    /* on a terminal the pass line is the progress */
    showing = opt.progress && isatty(STDERR_FILENO) && !isatty(STDOUT_FILENO);
    started = drawn = now();
    linelen = 0;
}

void track(void)
{
    passerr += sqerror();
    passright += recognised() == outputof(curpat->c);
    passsteps++;
}

static void progress(int pass, double mse)
{
    double at = now(), spent = at - started;
    if (at - drawn < 0.1 && pass + 1 < npasses)
        return;
    drawn = at;
    double steps = allsteps;
    double left = spent / (pass + 1) * (npasses - pass - 1);
    char line[160];
    int n = progressline(line, sizeof line, pass + 1, npasses, spent > 0 ? steps / spent : 0.0,
                         left, mse);
    fprintf(stderr, "\r%s%*s", line, (int)std::max<size_t>(linelen, (size_t)n) - n, "");
    linelen = (size_t)n;
}

void passend(int pass)
{
    double mse = passsteps ? passerr / ((double)passsteps * NSIZE) : 0;
    allsteps += passsteps;
    most = std::max(most, passsteps);
    if (opt.curve) {
        Point p = {pass, mse, passright, 0, 0};
        if (!tests.empty()) {
            double err = 0;
            for (const Pattern &tp : tests) {
                usepattern(tp);
                calcoutput();
                err += sqerror();
                p.testright += recognised() == outputof(tp.c);
            }
            p.testmse = err / ((double)tests.size() * NSIZE);
        }
        curve.push_back(p);
    }
    if (showing)
        progress(pass, mse);
    passerr = 0;
    passright = 0;
    passsteps = 0;
}

/* ---- writing the curve ---- */

static bool writecsv(FILE *f)
{
    bool test = !tests.empty();
    fputs(test ? "pass,mse,recognised,test_mse,test_recognised\n" : "pass,mse,recognised\n", f);
    for (const Point &p : curve)
        if (test)
            fprintf(f, "%d,%.9g,%ld,%.9g,%ld\n", p.pass, p.mse, p.right, p.testmse, p.testright);
        else
            fprintf(f, "%d,%.9g,%ld\n", p.pass, p.mse, p.right);
    return !ferror(f);
}

/* PLplot writes the picture to a stream of its own and closes it; this
   one keeps what it is given. */
static std::string picture;
static bool pictureclosed;

static ssize_t keep(void *, const char *b, size_t n)
{
    picture.append(b, n);
    return (ssize_t)n;
}

static int shut(void *)
{
    pictureclosed = true;
    return 0;
}

/* log10 of an error for the plot; nothing to show sits on the floor. */
static double logerr(double e, double floor)
{
    return e > 0 && std::isfinite(e) ? std::log10(e) : floor;
}

/* One measure over the passes: the learned patterns' solid, the test
   drawings' dashed, if any. */
static void lines(const std::vector<PLFLT> &x, const std::vector<PLFLT> &learned,
                  const std::vector<PLFLT> *tested)
{
    plwidth(2);
    plline((PLINT)x.size(), x.data(), learned.data());
    if (tested) {
        pllsty(2);
        plline((PLINT)x.size(), x.data(), tested->data());
        pllsty(1);
    }
}

static void draw(void)
{
    size_t n = curve.size();
    bool test = !tests.empty();
    std::vector<PLFLT> x(n), err(n), right(n), terr(n), tright(n);
    double lo = INFINITY, hi = -INFINITY;
    for (const Point &p : curve)
        for (double e : {p.mse, test ? p.testmse : p.mse})
            if (e > 0 && std::isfinite(e)) {
                lo = std::min(lo, e);
                hi = std::max(hi, e);
            }
    if (!(lo <= hi))
        lo = hi = 1;
    lo = std::floor(std::log10(lo));
    hi = std::max(std::ceil(std::log10(hi)), lo + 1);
    /* with a test set both counts are shares, each of its own whole */
    double whole = std::max<double>(1, (double)most), twhole = std::max<double>(1, (double)tests.size());
    for (size_t i = 0; i < n; i++) {
        x[i] = curve[i].pass;
        err[i] = logerr(curve[i].mse, lo);
        terr[i] = logerr(curve[i].testmse, lo);
        right[i] = test ? 100.0 * curve[i].right / whole : (PLFLT)curve[i].right;
        tright[i] = 100.0 * curve[i].testright / twhole;
    }
    double xmax = std::max(1.0, (double)(n ? curve.back().pass : 1));

    plotpage(900, 540);
    plscol0(2, 200, 40, 40);     /* error */
    plscol0(3, 40, 90, 200);     /* recognised */
    plvpor(0.11, 0.88, 0.13, 0.88);

    plwind(0, xmax, lo, hi);
    plcol0(1);
    plbox("bcnst", 0, 0, "bnstvl", 0, 0);
    pllab("pass", "", test ? "Learning curve: learned (solid) and test drawings (dashed)"
                           : "Learning curve");
    plcol0(2);
    plmtex("l", 5.0, 0.5, 0.5, "mean squared error (log scale)");
    lines(x, err, test ? &terr : nullptr);

    char axis[120];
    if (test)
        snprintf(axis, sizeof axis, "%% recognised (of %ld learned a pass, of %zu test)", most,
                 tests.size());
    else
        snprintf(axis, sizeof axis, "patterns recognised (of %ld a pass)", most);
    plwind(0, xmax, 0, test ? 105 : whole * 1.05);
    plwidth(1);
    plcol0(3);
    plbox("", 0, 0, "cmstv", 0, 0);
    plmtex("r", 5.0, 0.5, 0.5, axis);
    lines(x, right, test ? &tright : nullptr);
    plend();
}

void plotpage(int w, int h)
{
    plspage(0, 0, w, h, 0, 0);
    plscol0(0, 255, 255, 255);   /* background */
    plscol0(1, 0, 0, 0);         /* axes and text */
    plinit();
    pladv(0);
}

static bool writeplot(FILE *f, int kind, const std::function<void(void)> &drawing)
{
    cookie_io_functions_t io = {nullptr, keep, nullptr, shut};
    FILE *to = fopencookie(nullptr, "w", io);
    if (!to)
        return false;
    picture.clear();
    pictureclosed = false;
    plsfile(to);
    plsdev(kind == CURVE_PNG ? "pngcairo" : "svgcairo");
    drawing();
    if (!pictureclosed)
        fclose(to);
    return !picture.empty() && fwrite(picture.data(), 1, picture.size(), f) == picture.size();
}

bool plotfile(const char *file, const std::function<void(void)> &drawing)
{
    FILE *f = createwhole(file, file);
    if (!f)
        return false;
    errno = 0;
    bool ok = writeplot(f, curvekind(file), drawing);
    ok = fflush(f) == 0 && ok;
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        complain(file, "cannot write: %s", strerror(errno ? errno : EIO));
    return finishwhole(ok, file) == 0 && ok;
}

void curvedone(void)
{
    if (showing && linelen)
        fprintf(stderr, "\r%*s\r", (int)linelen, "");
    if (!opt.curve)
        return;
    if (curvekind(opt.curve) != CURVE_CSV) {
        plotfile(opt.curve, draw);
        return;
    }
    FILE *f = createwhole(opt.curve, opt.curve);
    if (!f)
        return;
    bool ok = writecsv(f);
    ok = fflush(f) == 0 && ok;
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        complain(opt.curve, "cannot write: %s", strerror(errno ? errno : EIO));
    finishwhole(ok, opt.curve);
}
