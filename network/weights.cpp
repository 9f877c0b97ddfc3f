/*
 * The weight file: 64 blocks of 512 bytes, block n holding the 64 weights of
 * layer1[n] and then those of layer2[n], each a little-endian IEEE float32.
 * No header and no conversion: every bit pattern, NaNs included, goes
 * through as it is.
 */
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "network.h"

/* Weight number i of the file, in file order. */
static float *weightat(int i)
{
    int block = i / (2 * NSIZE), j = i % (2 * NSIZE);
    return j < NSIZE ? &layer1[block].weight[j] : &layer2[block].weight[j - NSIZE];
}

static uint32_t bitsof(float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

static float floatof(uint32_t u)
{
    float f;
    memcpy(&f, &u, 4);
    return f;
}

int writeweights(FILE *f, const char *name)
{
    unsigned char buf[WFILESIZE];
    bool ok;

    netsync();
    for (int i = 0; i < WFILESIZE / 4; i++) {
        uint32_t u = bitsof(*weightat(i));
        for (int b = 0; b < 4; b++)
            buf[4 * i + b] = (unsigned char)(u >> (8 * b));
    }
    /* on disk before anyone relies on it; a device need not be synced */
    ok = fwrite(buf, 1, sizeof buf, f) == sizeof buf && fflush(f) == 0 &&
         (fsync(fileno(f)) == 0 || errno == EINVAL || errno == EROFS);
    if (fclose(f) != 0)
        ok = false;
    if (!ok) {
        complain(name, "cannot write: %s", strerror(errno));
        return -1;
    }
    return 0;
}

int readweights(FILE *f, const char *name)
{
    unsigned char buf[WFILESIZE];
    netsync();
    size_t n = fread(buf, 1, sizeof buf, f);
    struct stat st;
    bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);

    if (ferror(f)) {
        complain(name, "cannot read: %s", strerror(errno));
        fclose(f);
        return -1;
    }
    /* Byte by byte, so that a weight cut short keeps the bytes it had. */
    for (size_t k = 0; k < n; k++) {
        float *w = weightat((int)(k / 4));
        int shift = 8 * (int)(k % 4);
        uint32_t u = bitsof(*w) & ~(0xFFu << shift);
        *w = floatof(u | (uint32_t)buf[k] << shift);
    }
    int odd = 1;   /* the file is not 32,768 bytes long */
    if (n < sizeof buf)
        complain(name, "holds %zu bytes, not %d: only those were read", n, WFILESIZE);
    else if (regular && st.st_size > WFILESIZE)
        complain(name, "holds %lld bytes, not %d: the rest was ignored",
                 (long long)st.st_size, WFILESIZE);
    else if (!regular && getc(f) != EOF)
        complain(name, "holds more than %d bytes: the rest was ignored", WFILESIZE);
    else
        odd = 0;
    fclose(f);
    return odd;
}

int loadweightfile(FILE **stream, const char *name)
{
    *stream = fopenplain(name);   /* a FIFO would hold us for ever */
    if (!*stream) {
        complain(name, "cannot open: %s", fileerror(errno));
        return -1;
    }
    int r = readweights(*stream, name);   /* it closes the stream */
    *stream = nullptr;
    return r;
}

int badweight(void)
{
    netsync();
    for (int i = 0; i < WFILESIZE / 4; i++)
        if (!std::isfinite(*weightat(i)))
            return i;
    return -1;
}

/* Where weight i lies, for a message. */
static std::string placeof(int i)
{
    int block = i / (2 * NSIZE), j = i % (2 * NSIZE);
    return (j < NSIZE ? "hidden neuron " : "output neuron ") + std::to_string(block) +
           ", weight " + std::to_string(j % NSIZE);
}

const char *weightfault(const char *name)
{
    static std::string why;
    unsigned char buf[WFILESIZE + 1];
    int fd = openplain(name, O_RDONLY);
    if (fd < 0) {
        why = errno == ENOENT ? "does not exist" : errno == EINVAL ? "is not a plain file"
                              : std::string("cannot be opened: ") + strerror(errno);
        return why.c_str();
    }
    size_t n = 0;
    ssize_t got;
    while (n < sizeof buf && (got = read(fd, buf + n, sizeof buf - n)) != 0) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            why = std::string("cannot be read: ") + strerror(errno);
            close(fd);
            return why.c_str();
        }
        n += (size_t)got;
    }
    struct stat st;
    long long size = fstat(fd, &st) == 0 ? (long long)st.st_size : (long long)n;
    close(fd);
    if (n != WFILESIZE || size != WFILESIZE) {
        why = "holds " + std::to_string(size) + " bytes, not " + std::to_string(WFILESIZE);
        return why.c_str();
    }
    for (int i = 0; i < WFILESIZE / 4; i++) {
        uint32_t u = buf[4 * i] | buf[4 * i + 1] << 8 | buf[4 * i + 2] << 16 | (uint32_t)buf[4 * i + 3] << 24;
        if (!std::isfinite(floatof(u))) {
            why = "holds " + std::string(std::isnan(floatof(u)) ? "a NaN" : "an infinity") +
                  " (" + placeof(i) + ")";
            return why.c_str();
        }
    }
    return nullptr;
}
