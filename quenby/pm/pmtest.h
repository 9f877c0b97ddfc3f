/*
 * pmtest.h - driving the window system without a display, for tests:
 * choose the headless back-end, feed it input, let everything settle,
 * read the pixels and the tones back.
 */
#ifndef PM_PMTEST_H
#define PM_PMTEST_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"

void pmheadless(void);     /* before WinInitialize */
void pminject(int type, int x, int y, uint32_t ms = 0);  /* an EV_ event */
void pmsettle(void);       /* dispatch until nothing is left to do (headless only) */
bool pmstep(void);         /* dispatch one message if one waits; false if none */
uint32_t pmpixel(int x, int y);  /* client pixel, y up; RGB without alpha */
uint32_t pmdevicepixel(int x, int y);  /* the same in device pixels */
void pmsize(int *w, int *h);     /* of the client */
void pmdamage(uint32_t rgb);     /* paints it over, as another window would */
std::vector<std::pair<unsigned, unsigned>> &pmtones(void);  /* hz, ms heard */
void pmworkarea(int w, int h);   /* the desktop's room for the window, in device pixels */
std::string &pmalerted(void);   /* the text of the latest message box, as wrapped */
std::string &pmclipboard(void); /* what the clipboard was given last */

#endif
