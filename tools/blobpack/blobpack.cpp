// blobpack INPUT OUTPUT: compresses INPUT into OUTPUT as one zlib stream at the
// highest level (so it begins with the bytes 78 DA) with nothing after it.
// The build runs it on every chapter before embedding the chapters as resources.

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readWhole(const std::filesystem::path &path, std::vector<unsigned char> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so a failed run never leaves a partial blob
// that a later build would take for finished.
bool writeWhole(const std::filesystem::path &path, const std::vector<unsigned char> &bytes)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "blobpack: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return fail("usage: blobpack INPUT OUTPUT");
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];

    std::vector<unsigned char> plain;
    if (!readWhole(input, plain))
        return fail("cannot read " + input.string());

    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, plain.data(), static_cast<uLong>(plain.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return fail("cannot compress " + input.string());
    packed.resize(packedSize);
    if (packed.size() < 2 || packed[0] != 0x78 || packed[1] != 0xDA)
        return fail("unexpected zlib header for " + input.string());

    if (!writeWhole(output, packed))
        return fail("cannot write " + output.string());
    return 0;
}
