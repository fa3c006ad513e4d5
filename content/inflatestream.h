#pragma once
// A zlib decompression stream (RFC 1950) over a blob held in memory: each read
// yields the next inflated bytes, until the end of the stream.

#include <QByteArrayView>

#ifndef ZLIB_CONST
#define ZLIB_CONST // next_in points at read-only resource data
#endif
#include <zlib.h>

#include <cstddef>

namespace risala {

class InflateStream {
public:
    // Throws "error" when zlib cannot start (out of memory).
    explicit InflateStream(QByteArrayView compressed);
    ~InflateStream();
    InflateStream(const InflateStream &) = delete;
    InflateStream &operator=(const InflateStream &) = delete;

    // Inflates up to capacity bytes into buffer and returns how many; 0 only once
    // the stream has ended. Bytes of the blob after the stream are never looked at.
    // Throws "error" for damaged data and for a blob that ends before its stream.
    std::size_t read(char *buffer, std::size_t capacity);

private:
    z_stream m_stream{};
    bool m_ended = false;
};

} // namespace risala
