// The JSON side of the record mapping, over nlohmann::json. The reader walks a stack of the objects
// and arrays it has entered, each with its key path for error texts; the writer builds a document.
#include "engine/io/JsonRecord.h"

#include "engine/io/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace engine {

using Json = nlohmann::json;

namespace {

// Moves plain records to and from JSON through two visitors that a record's Describe calls member
// by member. Reading parses the whole text first, then keeps a stack whose top is the object or
// array being read; a member is looked up there by key, converted by the overload for its type and
// stored only if it fits. The first error is kept and turns later reads into no-ops. Writing
// mirrors this with a stack of pointers into a growing document, dumped at the end. Both stacks
// need each successful enter or begin to be matched by a leave or end.
std::string KindOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number with a fraction";
    case Json::value_t::string:
        return "text";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "null";
    }
}

// Each Convert returns an empty text on success, else what was expected.
template <class Int> std::string ConvertInteger(const Json& value, Int& out) {
    // A number written with a fraction part parses as a float, so 2.0 is refused here just as 2.5
    // is.
    if (!value.is_number_integer())
        return "an integer";
    // The parser stores non-negative integers as unsigned. They are compared as uint64 because a
    // value above the int64 maximum would turn negative if read as int64. For int, 3000000000
    // exceeds 2147483647 and is refused; for int64 it fits.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            return "an integer in range";
        out = static_cast<Int>(number);
        return {};
    }
    // A signed value needs both bounds: for int, -3000000000 lies below -2147483648 and is
    // refused.
    auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max())
        return "an integer in range";
    out = static_cast<Int>(number);
    return {};
}

std::string Convert(const Json& value, int& out) {
    return ConvertInteger(value, out);
}
std::string Convert(const Json& value, std::int64_t& out) {
    return ConvertInteger(value, out);
}

std::string Convert(const Json& value, bool& out) {
    if (!value.is_boolean())
        return "a boolean";
    out = value.get<bool>();
    return {};
}

// Takes integers too, so 7 fills the member with 7.0.
std::string Convert(const Json& value, double& out) {
    if (!value.is_number())
        return "a number";
    out = value.get<double>();
    return {};
}

std::string Convert(const Json& value, float& out) {
    double number = 0;
    if (auto expected = Convert(value, number); !expected.empty())
        return expected;
    // Tested on the double, before the cast, because converting a finite double beyond the float
    // range is undefined. 1e39 is above the float maximum of about 3.4e38 and is refused.
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
        return "a number in float range";
    out = static_cast<float>(number);
    return {};
}

std::string Convert(const Json& value, std::string& out) {
    if (!value.is_string())
        return "text";
    out = value.get<std::string>();
    return {};
}

// The root frame's path is empty, so a top-level key stands alone without a leading dot.
std::string MemberPath(const std::string& parent, const char* key) {
    return parent.empty() ? std::string(key) : parent + "." + key;
}

std::string ElementPath(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

// The shortest decimal form that reads back as the same float, so 0.1f is written as 0.1.
double ShortestDouble(float value) {
    // Infinity and NaN have no decimal form to shorten; the library dumps them as null.
    if (!std::isfinite(value))
        return value;
    char text[32];
    // Widening 0.1f directly would give 0.10000000149011612. to_chars yields "0.1" for the float
    // and strtod turns that into the double nearest 0.1. to_chars writes no terminator, so one
    // byte is held back for the one strtod needs.
    auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

} // namespace

// ---- reader -------------------------------------------------------------------------------------

struct JsonRecordReader::Impl {
    // node points into root and owns nothing, so root must not change once a frame is pushed.
    struct Frame {
        const Json* node;
        std::string path;
    };
    Json root;
    // Stays empty when the constructor fails, so back() may be used only after Failed() has
    // returned false.
    std::vector<Frame> stack;
    // Doubles as the failure flag: empty means no error so far.
    std::string error;

    bool Failed() const { return !error.empty(); }

    // Overwrites an earlier error, so callers test Failed() first to keep the first one.
    void Fail(const std::string& path, const std::string& expected, const Json& got) {
        error = "Field '" + path + "': expected " + expected + ", got " + KindOf(got) + ".";
    }

    // The member's value, or null when the member is absent or JSON null (the default stays).
    const Json* Member(const char* key) const {
        const Json& object = *stack.back().node;
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }

    // A failed conversion leaves out as it was, because Convert assigns only after its tests have
    // passed.
    template <class T> void Read(const char* key, T& out) {
        if (Failed())
            return;
        if (const Json* value = Member(key)) {
            if (auto expected = Convert(*value, out); !expected.empty())
                Fail(MemberPath(stack.back().path, key), expected, *value);
        }
    }

    // Builds the list aside and moves it in at the end, so a bad element leaves the old content in
    // place. An empty array does replace it.
    template <class T> void ReadVector(const char* key, std::vector<T>& out) {
        if (Failed())
            return;
        const Json* value = Member(key);
        if (!value)
            return;
        std::string path = MemberPath(stack.back().path, key);
        if (!value->is_array())
            return Fail(path, "an array", *value);
        // Sized up front with default values, so a null element can be skipped and still hold its
        // position: [1,null,3] gives 1, 0, 3.
        std::vector<T> items(value->size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Json& element = (*value)[i];
            if (element.is_null())
                continue;
            // Convert needs a real T&, which std::vector<bool> cannot give for its packed
            // elements.
            T item{};
            if (auto expected = Convert(element, item); !expected.empty())
                return Fail(ElementPath(path, i), expected, element);
            items[i] = item;
        }
        out = std::move(items);
    }
};

JsonRecordReader::JsonRecordReader(std::string_view text) : m_impl(std::make_unique<Impl>()) {
    std::string error;
    m_impl->root = ParseJson(text, error);
    if (m_impl->root.is_discarded()) {
        m_impl->error = "Not JSON: " + error;
        return;
    }
    if (!m_impl->root.is_object()) {
        m_impl->error = "Expected a JSON object, got " + KindOf(m_impl->root) + ".";
        return;
    }
    // Impl is on the heap, so this address holds for the reader's life. The returns above leave
    // the stack empty with the error set.
    m_impl->stack.push_back({&m_impl->root, {}});
}

// Defined here because unique_ptr can delete Impl only where its type is complete.
JsonRecordReader::~JsonRecordReader() = default;

void JsonRecordReader::operator()(const char* key, bool& value) {
    m_impl->Read(key, value);
}
void JsonRecordReader::operator()(const char* key, int& value) {
    m_impl->Read(key, value);
}
void JsonRecordReader::operator()(const char* key, std::int64_t& value) {
    m_impl->Read(key, value);
}
void JsonRecordReader::operator()(const char* key, float& value) {
    m_impl->Read(key, value);
}
void JsonRecordReader::operator()(const char* key, double& value) {
    m_impl->Read(key, value);
}
void JsonRecordReader::operator()(const char* key, std::string& value) {
    m_impl->Read(key, value);
}
void JsonRecordReader::operator()(const char* key, std::vector<bool>& value) {
    m_impl->ReadVector(key, value);
}
void JsonRecordReader::operator()(const char* key, std::vector<int>& value) {
    m_impl->ReadVector(key, value);
}
void JsonRecordReader::operator()(const char* key, std::vector<std::int64_t>& value) {
    m_impl->ReadVector(key, value);
}
void JsonRecordReader::operator()(const char* key, std::vector<float>& value) {
    m_impl->ReadVector(key, value);
}
void JsonRecordReader::operator()(const char* key, std::vector<double>& value) {
    m_impl->ReadVector(key, value);
}
void JsonRecordReader::operator()(const char* key, std::vector<std::string>& value) {
    m_impl->ReadVector(key, value);
}

bool JsonRecordReader::Failed() const {
    return m_impl->Failed();
}

const std::string& JsonRecordReader::Error() const {
    return m_impl->error;
}

// False means an earlier error, an absent or null member, or a wrong type, and only the last sets
// an error here. Nothing is pushed then, so the caller must not call Leave.
bool JsonRecordReader::EnterObject(const char* key) {
    if (Failed())
        return false;
    const Json* value = m_impl->Member(key);
    if (!value)
        return false;
    std::string path = MemberPath(m_impl->stack.back().path, key);
    if (!value->is_object()) {
        m_impl->Fail(path, "an object", *value);
        return false;
    }
    m_impl->stack.push_back({value, std::move(path)});
    return true;
}

// count is written only when the result is true. The new top frame is an array, so EnterElement
// comes next, not a lookup by key.
bool JsonRecordReader::EnterArray(const char* key, std::size_t& count) {
    if (Failed())
        return false;
    const Json* value = m_impl->Member(key);
    if (!value)
        return false;
    std::string path = MemberPath(m_impl->stack.back().path, key);
    if (!value->is_array()) {
        m_impl->Fail(path, "an array", *value);
        return false;
    }
    count = value->size();
    m_impl->stack.push_back({value, std::move(path)});
    return true;
}

// Needs an array frame on top and an index below the count from EnterArray, since operator[] on a
// const array checks no range. A null element returns false without an error, which leaves the
// caller's default record.
bool JsonRecordReader::EnterElement(std::size_t index) {
    if (Failed())
        return false;
    const Impl::Frame& array = m_impl->stack.back();
    const Json& element = (*array.node)[index];
    if (element.is_null())
        return false;
    // Built before push_back, which may reallocate the stack and invalidate the array reference.
    std::string path = ElementPath(array.path, index);
    if (!element.is_object()) {
        m_impl->Fail(path, "an object", element);
        return false;
    }
    m_impl->stack.push_back({&element, std::move(path)});
    return true;
}

// Also needed when a member failed after a successful enter, since the frame is still on the
// stack.
void JsonRecordReader::Leave() {
    m_impl->stack.pop_back();
}

// ---- writer -------------------------------------------------------------------------------------

struct JsonRecordWriter::Impl {
    // Starts as an object so that a record without members gives {} and not null.
    Json root = Json::object();
    // Initialised from root, which therefore has to be declared first. Growing an array may move
    // its elements, but balanced calls have popped the pointers to them by then.
    std::vector<Json*> stack{&root};

    // Gives the place for the next value: the keyed member of the current object, created if new,
    // or a fresh last element when key is null. A repeated key gets the same slot, so the later
    // value wins.
    Json& Slot(const char* key) {
        Json& current = *stack.back();
        if (key)
            return current[key];
        current.push_back(nullptr);
        return current.back();
    }

    template <class T> void Put(const char* key, const T& value) { Slot(key) = value; }

    template <class T> void PutVector(const char* key, const std::vector<T>& values) {
        // An explicit array makes an empty vector come out as []; a default Json would be null,
        // which the reader treats as absent.
        Json array = Json::array();
        for (const T& value : values) {
            if constexpr (std::is_same_v<T, float>)
                array.push_back(ShortestDouble(value));
            else
                array.push_back(static_cast<T>(value));
        }
        Slot(key) = std::move(array);
    }
};

JsonRecordWriter::JsonRecordWriter() : m_impl(std::make_unique<Impl>()) {}

JsonRecordWriter::~JsonRecordWriter() = default;

void JsonRecordWriter::operator()(const char* key, const bool& value) {
    m_impl->Put(key, value);
}
void JsonRecordWriter::operator()(const char* key, const int& value) {
    m_impl->Put(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::int64_t& value) {
    m_impl->Put(key, value);
}
void JsonRecordWriter::operator()(const char* key, const float& value) {
    m_impl->Put(key, ShortestDouble(value));
}
void JsonRecordWriter::operator()(const char* key, const double& value) {
    m_impl->Put(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::string& value) {
    m_impl->Put(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::vector<bool>& value) {
    m_impl->PutVector(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::vector<int>& value) {
    m_impl->PutVector(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::vector<std::int64_t>& value) {
    m_impl->PutVector(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::vector<float>& value) {
    m_impl->PutVector(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::vector<double>& value) {
    m_impl->PutVector(key, value);
}
void JsonRecordWriter::operator()(const char* key, const std::vector<std::string>& value) {
    m_impl->PutVector(key, value);
}

// The slot becomes an empty object before any member arrives, so a nested record without members
// is still written as {}.
void JsonRecordWriter::BeginObject(const char* key) {
    Json& slot = m_impl->Slot(key);
    slot = Json::object();
    m_impl->stack.push_back(&slot);
}

void JsonRecordWriter::BeginArray(const char* key) {
    Json& slot = m_impl->Slot(key);
    slot = Json::array();
    m_impl->stack.push_back(&slot);
}

// One call for each Begin; an extra one would pop the root and leave Slot without a container.
void JsonRecordWriter::End() {
    m_impl->stack.pop_back();
}

// The replace handler puts U+FFFD for invalid UTF-8, where the default one would throw.
std::string JsonRecordWriter::Text(int indent) const {
    return m_impl->root.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
