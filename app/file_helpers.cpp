#include "app/file_helpers.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/cp1251.h"

int ReadFileToBuff(const QString& path, uint8_t** buffer, int* size)
{
    if (buffer) *buffer = nullptr;
    if (size) *size = 0;
    if (!buffer || !size) return 0;

    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return 0;

    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    // Nothing to read, an unmeasurable stream (a folder, a pipe) or more than an int can count.
    if (length <= 0 || length > INT_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }

    auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (!data) {
        std::fclose(f);
        return 0;
    }
    const size_t got = std::fread(data, 1, static_cast<size_t>(length), f);
    std::fclose(f);
    if (got != static_cast<size_t>(length)) {  // the file shrank or the read failed
        std::free(data);
        return 0;
    }
    *buffer = data;
    *size = static_cast<int>(length);
    return *size;
}

std::vector<uint8_t> ReadFileToVector(const QString& path)
{
    uint8_t* data = nullptr;
    int size = 0;
    if (ReadFileToBuff(path, &data, &size) <= 0)
        return {};
    std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    return bytes;
}

int GetKeyValue(const char* text, size_t length, const char* key, QString* value)
{
    if (!text || !key) return -1;
    const QByteArrayView hay(text, static_cast<qsizetype>(length));
    const QByteArrayView needle(key, static_cast<qsizetype>(std::strlen(key)));
    const qsizetype at = hay.indexOf(needle);
    if (at < 0) return -1;
    const QByteArrayView rest = hay.sliced(at + needle.size());
    const qsizetype end = rest.indexOf(QByteArrayView("\r\n"));
    if (end < 0) return -1;
    if (value) *value = platform::fromCp1251(rest.data(), end);
    return static_cast<int>(end);
}

int GetKeyValue(const QByteArray& text, const char* key, QString* value)
{
    return GetKeyValue(text.constData(), static_cast<size_t>(text.size()), key, value);
}

QString ByteToBinString(uint8_t value)
{
    QString s(8, QLatin1Char('0'));
    for (int bit = 0; bit < 8; ++bit)
        if (value & (0x80 >> bit)) s[bit] = QLatin1Char('1');
    return s;
}

int XorWithKey(uint8_t* data, int length, const char* key)
{
    if (!data || !key || key[0] == '\0') return 1;
    int k = 0;
    for (int i = 0; i < length; ++i) {
        data[i] ^= static_cast<uint8_t>(key[k]);
        if (key[++k] == '\0') k = 0;
    }
    return 1;
}

int PadFile(FILE* file, long length, uint8_t fill)
{
    if (!file) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long have = std::ftell(file);
    if (have < 0) return 0;
    // A fixed block instead of one allocation of the whole gap: there is no out-of-memory case
    // that could be mistaken for success.
    uint8_t block[4096];
    std::memset(block, fill, sizeof block);
    while (have < length) {
        const size_t n = static_cast<size_t>(std::min<long>(length - have, sizeof block));
        if (std::fwrite(block, 1, n, file) != n) return 0;
        have += static_cast<long>(n);
    }
    return 1;
}
