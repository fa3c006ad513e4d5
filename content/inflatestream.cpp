#include "content/inflatestream.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace risala {

namespace {
// The decompression stream's one message, whatever zlib found wrong.
[[noreturn]] void throwDataError()
{
    throw std::runtime_error("error");
}
} // namespace

InflateStream::InflateStream(QByteArrayView compressed)
{
    if (static_cast<std::size_t>(compressed.size()) > std::numeric_limits<uInt>::max())
        throwDataError();
    m_stream.next_in = reinterpret_cast<const Bytef *>(compressed.data());
    m_stream.avail_in = static_cast<uInt>(compressed.size());
    if (inflateInit(&m_stream) != Z_OK)
        throwDataError();
}

InflateStream::~InflateStream()
{
    inflateEnd(&m_stream);
}

std::size_t InflateStream::read(char *buffer, std::size_t capacity)
{
    if (m_ended || capacity == 0)
        return 0;
    const uInt room = static_cast<uInt>(std::min<std::size_t>(capacity, std::numeric_limits<uInt>::max()));
    m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
    m_stream.avail_out = room;
    // Inflate may consume input (the header, a block's tables) without producing
    // output; go on until something comes out, so that 0 means the end. Every
    // Z_OK made progress over finite input, so this ends.
    while (m_stream.avail_out == room) {
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            m_ended = true;
            break;
        }
        // Z_BUF_ERROR here means the blob ended before its stream did.
        if (status != Z_OK)
            throwDataError();
    }
    return room - m_stream.avail_out;
}

} // namespace risala
