// JSON-to-record mapping by member name for plain structs, and record-to-JSON. Stateless; any thread.
// A record lists its members once, in a static Describe that both directions use:
//
//     struct Config {
//         int wrapVersion = 0;
//         std::vector<std::string> subappName;
//         template <class V> static void Describe(V& v, Config& c) {
//             v("wrapVersion", c.wrapVersion);
//             v("subappName", c.subappName);
//         }
//     };
//
// Members may be bool, int, int64_t, float, double, std::string, vectors of those, records that have
// a Describe, and vectors of such records. Reading: a missing key or a null keeps the member's value,
// keys the record lacks are ignored, an integer fills a float member, and any other type mismatch
// (a fraction into an integer, a number into text, a value out of the member's range) is an error
// naming the key by its path ("ads.reward[2].id"). The JSON library is used only by JsonRecord.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class JsonRecordReader;

template <class R>
concept JsonDescribed = requires(R& record, JsonRecordReader& reader) {
    R::Describe(reader, record);
};

struct JsonResult {
    bool ok = true;
    std::string error; // empty when ok
    explicit operator bool() const { return ok; }
};

// The visitor that fills a record from a parsed JSON object. After the first error it does nothing.
class JsonRecordReader {
public:
    // Parses the text; text that is not JSON, or not a JSON object, is the reader's error.
    explicit JsonRecordReader(std::string_view text);
    ~JsonRecordReader();
    JsonRecordReader(const JsonRecordReader&) = delete;
    JsonRecordReader& operator=(const JsonRecordReader&) = delete;

    void operator()(const char* key, bool& value);
    void operator()(const char* key, int& value);
    void operator()(const char* key, std::int64_t& value);
    void operator()(const char* key, float& value);
    void operator()(const char* key, double& value);
    void operator()(const char* key, std::string& value);
    void operator()(const char* key, std::vector<bool>& value);
    void operator()(const char* key, std::vector<int>& value);
    void operator()(const char* key, std::vector<std::int64_t>& value);
    void operator()(const char* key, std::vector<float>& value);
    void operator()(const char* key, std::vector<double>& value);
    void operator()(const char* key, std::vector<std::string>& value);

    template <JsonDescribed R> void operator()(const char* key, R& record) {
        if (EnterObject(key)) {
            R::Describe(*this, record);
            Leave();
        }
    }

    // The array replaces the vector; a null element is a default record.
    template <JsonDescribed R> void operator()(const char* key, std::vector<R>& records) {
        std::size_t count = 0;
        if (!EnterArray(key, count))
            return;
        std::vector<R> items(count);
        for (std::size_t i = 0; i < count && !Failed(); ++i) {
            if (EnterElement(i)) {
                R::Describe(*this, items[i]);
                Leave();
            }
        }
        Leave();
        if (!Failed())
            records = std::move(items);
    }

    bool Failed() const;
    const std::string& Error() const;

private:
    // Each returns true when it made the member (or element) the current object or array.
    bool EnterObject(const char* key);
    bool EnterArray(const char* key, std::size_t& count);
    bool EnterElement(std::size_t index);
    void Leave();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The visitor that writes a record as a JSON object.
class JsonRecordWriter {
public:
    JsonRecordWriter();
    ~JsonRecordWriter();
    JsonRecordWriter(const JsonRecordWriter&) = delete;
    JsonRecordWriter& operator=(const JsonRecordWriter&) = delete;

    void operator()(const char* key, const bool& value);
    void operator()(const char* key, const int& value);
    void operator()(const char* key, const std::int64_t& value);
    void operator()(const char* key, const float& value);
    void operator()(const char* key, const double& value);
    void operator()(const char* key, const std::string& value);
    void operator()(const char* key, const std::vector<bool>& value);
    void operator()(const char* key, const std::vector<int>& value);
    void operator()(const char* key, const std::vector<std::int64_t>& value);
    void operator()(const char* key, const std::vector<float>& value);
    void operator()(const char* key, const std::vector<double>& value);
    void operator()(const char* key, const std::vector<std::string>& value);

    // Describe takes the record by non-const reference for the reader's sake; the writer only reads.
    template <JsonDescribed R> void operator()(const char* key, const R& record) {
        BeginObject(key);
        R::Describe(*this, const_cast<R&>(record));
        End();
    }

    template <JsonDescribed R> void operator()(const char* key, const std::vector<R>& records) {
        BeginArray(key);
        for (const R& record : records) {
            BeginObject(nullptr);
            R::Describe(*this, const_cast<R&>(record));
            End();
        }
        End();
    }

    // The object written so far; indent < 0 is compact, otherwise pretty-printed with that indent.
    std::string Text(int indent = -1) const;

private:
    // A null key appends to the current array.
    void BeginObject(const char* key);
    void BeginArray(const char* key);
    void End();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class JsonRecord {
public:
    // Fills the record from the JSON object in the text. On error the record is left unchanged.
    template <JsonDescribed R> static JsonResult FromJson(std::string_view text, R& record) {
        JsonRecordReader reader(text);
        R parsed = record;
        if (!reader.Failed())
            R::Describe(reader, parsed);
        if (reader.Failed())
            return {false, reader.Error()};
        record = std::move(parsed);
        return {};
    }

    template <JsonDescribed R> static std::string ToJson(const R& record, int indent = -1) {
        JsonRecordWriter writer;
        R::Describe(writer, const_cast<R&>(record));
        return writer.Text(indent);
    }
};

} // namespace engine
