// "AnimationClip": a JSON file
//   {"length": 2, "wrapMode": "Once" | "Loop",
//    "curves": [{"path": "", "property": "localPosition.y", "keys": [[0, 0], [1, 0.5], [2, 0]]}],
//    "events": [{"time": 1, "function": "DaXiao", "parameter": ""}]}
// where everything but the curves' property and keys may be left out (path "" is the animated
// object, length 0 the last key or event). Curves and events are sorted by time when read.
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/ImportJson.h"
#include "engine/io/JsonText.h"
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine::bundle {
namespace {

using nlohmann::json;

// Turns the JSON text of an animation clip into an AnimationClip object, stopping at the first bad
// field with a reason in the shared error string. Import parses the document, then hands each list
// element to ReadCurve or ReadEvent, which fill an element already placed in the clip. An absent
// optional field leaves its target untouched, so the defaults of the clip, curve and event
// structures stand. A failure returns null, and the half-filled clip is discarded with its
// unique_ptr.
bool ReadString(const json& doc, const char* key, std::string& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end())
        return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must be a string, not " + JsonPreview(*it);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadCurve(const json& value, AnimationCurve& curve, std::string& error) {
    // Presence of "property" has to be tested here, since ReadString accepts a missing key as
    // success and would leave the curve without a property name.
    if (!value.is_object() || !value.contains("property") || !value.contains("keys") ||
        !value["keys"].is_array()) {
        error =
            "a curve must be an object with \"property\" and an array of \"keys\", not " + JsonPreview(value);
        return false;
    }
    if (!ReadString(value, "path", curve.path, error) ||
        !ReadString(value, "property", curve.property, error))
        return false;
    for (const json& key : value["keys"]) {
        float pair[2];
        if (!ReadNumbers(key, 2, pair, "a key ([time, value])", error))
            return false;
        curve.keys.push_back({pair[0], pair[1]});
    }
    // Sorting comes before CheckCurve so that the check sees the keys in their final order. The
    // sort is stable: keys written at times 1, 0, 1 become 0, 1, 1, with the two at 1 still in
    // file order.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const AnimationKeyframe& a, const AnimationKeyframe& b) { return a.time < b.time; });
    return AnimationClip::CheckCurve(curve, error);
}

bool ReadEvent(const json& value, AnimationEvent& event, std::string& error) {
    if (!value.is_object() || !value.contains("time") || !value.contains("function")) {
        error = "an event must be an object with \"time\" and \"function\", not " + JsonPreview(value);
        return false;
    }
    return ReadNumber(value["time"], event.time, "\"time\"", error) &&
           ReadString(value, "function", event.functionName, error) &&
           ReadString(value, "parameter", event.stringParameter, error);
}

class AnimationClipImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return AnimationClip::StaticType(); }

    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        json doc;
        if (!ParseJsonObject(context.bytes, doc, error))
            return nullptr;
        auto clip = std::make_unique<AnimationClip>();
        // Holds the mode as an int because ReadChoice yields the number paired with the matched
        // word. Those numbers are cast straight to AnimationWrapMode below, so the pairs must stay
        // in step with the enum's values.
        int wrap = int(AnimationWrapMode::Once);
        if (doc.contains("length") && !ReadNumber(doc["length"], clip->length, "\"length\"", error))
            return nullptr;
        if (doc.contains("wrapMode") &&
            !ReadChoice(doc["wrapMode"], {{"Once", 1}, {"Loop", 2}}, wrap, "\"wrapMode\"", error))
            return nullptr;
        clip->wrapMode = AnimationWrapMode(wrap);
        // Other kinds of value must be refused before the loops, because iterating a JSON object
        // visits its member values and iterating a lone string or number visits that value once,
        // so either would be taken for list elements.
        for (const char* list : {"curves", "events"})
            if (doc.contains(list) && !doc[list].is_array()) {
                error = std::string("\"") + list + "\" must be an array";
                return nullptr;
            }
        for (const json& c : doc.value("curves", json::array())) {
            clip->curves.emplace_back();
            if (!ReadCurve(c, clip->curves.back(), error))
                return nullptr;
        }
        for (const json& e : doc.value("events", json::array())) {
            clip->events.emplace_back();
            if (!ReadEvent(e, clip->events.back(), error))
                return nullptr;
        }
        // Events that share a time keep their file order, since the sort is stable.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return clip;
    }
};

} // namespace

std::unique_ptr<AssetImporter> MakeAnimationClipImporter() {
    return std::make_unique<AnimationClipImporter>();
}

} // namespace engine::bundle
