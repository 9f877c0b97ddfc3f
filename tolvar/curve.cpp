/*
 * The learning curve and the progress line.  Both come from the forward
 * pass that every learning step makes anyway, read before the step
 * changes the weights: a pass's mean squared error over its patterns and
 * their 64 outputs, and how many of them the recogniser's rule gets
 * right.  So watching costs no extra pass through the network.
 *
 * The curve is kept in memory and written when training ends, whole or
 * not at all, as the weight file is: CSV, or a plot drawn by PLplot.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include <plplot.h>

#include "tolvar.h"

/* One row of the curve. */
struct Point {
    int pass;
    double mse;
    long right;
};

static std::vector<Point> curve;
static double passerr;      /* squared errors of this pass so far */
static long passright;      /* patterns of this pass recognised so far */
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
    /* on a terminal the pass line is the progress */
    showing = wantprogress && isatty(STDERR_FILENO) && !isatty(STDOUT_FILENO);
    started = drawn = now();
    linelen = 0;
}

void track(void)
{
    passerr += sqerror();
    passright += recognised() == outputof(curpat->c);
}

static void progress(int pass, double mse)
{
    double at = now(), spent = at - started;
    if (at - drawn < 0.1 && pass + 1 < npasses)
        return;
    drawn = at;
    double steps = (double)(pass + 1) * course.size();
    double left = spent / (pass + 1) * (npasses - pass - 1);
    char line[160];
    int n = snprintf(line, sizeof line, "pass %d of %d  %.0f steps/s  %d:%02d left  error %.6g",
                     pass + 1, npasses, spent > 0 ? steps / spent : 0.0,
                     (int)left / 60, (int)left % 60, mse);
    fprintf(stderr, "\r%s%*s", line, (int)std::max<size_t>(linelen, (size_t)n) - n, "");
    linelen = (size_t)n;
}

void passend(int pass)
{
    double mse = passerr / ((double)course.size() * NSIZE);
    if (curvefile)
        curve.push_back({pass, mse, passright});
    if (showing)
        progress(pass, mse);
    passerr = 0;
    passright = 0;
}

/* ---- writing the curve ---- */

static bool writecsv(FILE *f)
{
    fputs("pass,mse,recognised\n", f);
    for (const Point &p : curve)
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

static void draw(int kind)
{
    size_t n = curve.size();
    std::vector<PLFLT> x(n), err(n), right(n);
    double lo = INFINITY, hi = -INFINITY;
    for (const Point &p : curve)
        if (p.mse > 0 && std::isfinite(p.mse)) {
            lo = std::min(lo, p.mse);
            hi = std::max(hi, p.mse);
        }
    if (!(lo <= hi))
        lo = hi = 1;
    lo = std::floor(std::log10(lo));
    hi = std::max(std::ceil(std::log10(hi)), lo + 1);
    for (size_t i = 0; i < n; i++) {
        x[i] = curve[i].pass;
        double e = curve[i].mse;
        err[i] = e > 0 && std::isfinite(e) ? std::log10(e) : lo;
        right[i] = (PLFLT)curve[i].right;
    }
    double xmax = std::max(1.0, (double)(n ? curve.back().pass : 1));

    plsdev(kind == CURVE_PNG ? "pngcairo" : "svgcairo");
    plspage(0, 0, 900, 540, 0, 0);
    plscol0(0, 255, 255, 255);   /* background */
    plscol0(1, 0, 0, 0);         /* axes and text */
    plscol0(2, 200, 40, 40);     /* error */
    plscol0(3, 40, 90, 200);     /* recognised */
    plinit();
    pladv(0);
    plvpor(0.11, 0.88, 0.13, 0.88);

    plwind(0, xmax, lo, hi);
    plcol0(1);
    plbox("bcnst", 0, 0, "bnstvl", 0, 0);
    pllab("pass", "", "Learning curve");
    plcol0(2);
    plmtex("l", 5.0, 0.5, 0.5, "mean squared error (log scale)");
    plwidth(2);
    plline((PLINT)n, x.data(), err.data());

    plwind(0, xmax, 0, std::max<double>(1, (double)course.size()) * 1.05);
    plwidth(1);
    plcol0(3);
    plbox("", 0, 0, "cmstv", 0, 0);
    plmtex("r", 5.0, 0.5, 0.5, "patterns recognised");
    plwidth(2);
    plline((PLINT)n, x.data(), right.data());
    plend();
}

static bool writeplot(FILE *f, int kind)
{
    cookie_io_functions_t io = {nullptr, keep, nullptr, shut};
    FILE *to = fopencookie(nullptr, "w", io);
    if (!to)
        return false;
    picture.clear();
    pictureclosed = false;
    plsfile(to);
    draw(kind);
    if (!pictureclosed)
        fclose(to);
    return !picture.empty() && fwrite(picture.data(), 1, picture.size(), f) == picture.size();
}

void curvedone(void)
{
    if (showing && linelen)
        fprintf(stderr, "\r%*s\r", (int)linelen, "");
    if (!curvefile)
        return;
    FILE *f = createwhole(curvefile, curvefile);
    if (!f)
        return;
    int kind = curvekind(curvefile);
    bool ok = kind == CURVE_CSV ? writecsv(f) : writeplot(f, kind);
    ok = fflush(f) == 0 && ok;
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        complain(curvefile, "cannot write: %s", strerror(errno ? errno : EIO));
    finishwhole(ok, curvefile);
}
