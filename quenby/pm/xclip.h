/*
 * xclip.h - the X clipboard from a connection of our own (xclip.cpp), for
 * the SDL back-end: the text in every form X programs ask for, handed to
 * a clipboard manager as the window closes.
 */
#ifndef XCLIP_H
#define XCLIP_H

bool xclipset(const char *text);   /* on the clipboard now; false: no X display to take it */
bool xclipowned(void);             /* it is still ours to serve */
void xclipserve(void);             /* answers what has been asked of it, without waiting */
void xcliphandoff(int ms);         /* to a clipboard manager, waiting at most ms; then let go */

#endif
