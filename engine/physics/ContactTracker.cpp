// Pair rules and the per-step transition of contact pairs.
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <utility>

namespace engine {

// Decides which collider pairs count, and turns each step's overlaps into Enter, Stay and Exit
// reports. Step compares the new pairs with the stored ones in key order, stores the new set and
// only then notifies; Remove likewise erases before it notifies. Listeners can therefore call back
// into the tracker while reports are going out. A second index with swapped keys finds the pairs
// in which a leaving collider is second.
PairKind ClassifyPair(const ContactParticipant& a, const ContactParticipant& b) {
    if (a.body && a.body == b.body)
        return PairKind::None;
    auto moves = [](const ContactParticipant& p) {
        return p.body && (p.kind == BodyKind::Kinematic || p.kind == BodyKind::Dynamic);
    };
    if (!moves(a) && !moves(b))
        return PairKind::None;
    if (a.trigger || b.trigger)
        return PairKind::Trigger;
    if (a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic)
        return PairKind::Collision;
    // No dynamic body is left at this point, so a moving one is kinematic and collides only if its
    // own flag, or the other side's, asks for it.
    auto full = [&](const ContactParticipant& p) { return moves(p) && p.fullKinematicContacts; };
    return full(a) || full(b) ? PairKind::Collision : PairKind::None;
}

// Packs two ids into one sortable number, a in the upper half: (1, 2) becomes 0x0000000100000002.
// The 32-bit casts stop a negative id from spreading its sign into the other half.
uint64_t ContactTracker::Key(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

void ContactTracker::Step(std::vector<ContactPair> overlapping, const Notify& notify) {
    std::map<uint64_t, ContactPair> next;
    for (ContactPair& pair : overlapping) {
        // One order per pair gives (7, 3) and (3, 7) the same key from step to step. The normal
        // runs from second to first, so it flips with the swap.
        if (pair.first.InstanceId() > pair.second.InstanceId()) {
            std::swap(pair.first, pair.second);
            std::swap(pair.firstBody, pair.secondBody);
            pair.manifold.normal = -pair.manifold.normal;
        }
        uint64_t key = Key(pair.first.InstanceId(), pair.second.InstanceId());
        next.insert_or_assign(key, std::move(pair));
    }

    struct Report {
        ContactPair pair;
        ContactStage stage;
    };
    std::vector<Report> reports;
    // Takes the pair by value, so clearing the points leaves the stored one alone.
    auto exitOf = [](ContactPair pair) {
        pair.manifold.points.clear();
        return pair;
    };
    auto oldIt = m_pairs.begin();
    auto newIt = next.begin();
    // Walks both sorted maps side by side: old keys 1, 2 and new keys 2, 3 report Exit 1, Stay 2,
    // Enter 3.
    while (oldIt != m_pairs.end() || newIt != next.end()) {
        if (newIt == next.end() || (oldIt != m_pairs.end() && oldIt->first < newIt->first)) {
            reports.push_back({exitOf(oldIt->second), ContactStage::Exit});
            ++oldIt;
        } else if (oldIt == m_pairs.end() || newIt->first < oldIt->first) {
            reports.push_back({newIt->second, ContactStage::Enter});
            ++newIt;
        } else {
            if (oldIt->second.trigger == newIt->second.trigger) {
                reports.push_back({newIt->second, ContactStage::Stay});
            } else {
                reports.push_back({exitOf(oldIt->second), ContactStage::Exit});
                reports.push_back({newIt->second, ContactStage::Enter});
            }
            ++oldIt;
            ++newIt;
        }
    }
    m_pairs = std::move(next);
    m_bySecondStale = true; // rebuilt by the next removal, not on every step

    // Exits skip the check because their pairs have already left the map, or stayed in it with
    // another kind.
    for (const Report& report : reports)
        if (report.stage == ContactStage::Exit || Tracks(report.pair))
            notify(report.pair, report.stage);
}

bool ContactTracker::Tracks(const ContactPair& pair) const {
    auto it = m_pairs.find(Key(pair.first.InstanceId(), pair.second.InstanceId()));
    return it != m_pairs.end() && it->second.trigger == pair.trigger;
}

std::vector<uint64_t> ContactTracker::KeysOf(int id) {
    if (m_bySecondStale) {
        m_bySecond.clear();
        for (const auto& [key, pair] : m_pairs)
            m_bySecond.insert(Key(pair.second.InstanceId(), pair.first.InstanceId()));
        m_bySecondStale = false;
    }
    // The range covers the keys whose upper half is this id: for 5, 0x500000000 to 0x5FFFFFFFF.
    const uint64_t low = Key(id, 0), high = low | 0xFFFFFFFFu;
    std::vector<uint64_t> keys;
    for (auto it = m_pairs.lower_bound(low); it != m_pairs.end() && it->first <= high; ++it)
        keys.push_back(it->first);
    // Swapping the halves back gives the key used in m_pairs.
    for (auto it = m_bySecond.lower_bound(low); it != m_bySecond.end() && *it <= high; ++it)
        keys.push_back((*it << 32) | (*it >> 32));
    std::sort(keys.begin(), keys.end());
    return keys;
}

void ContactTracker::Remove(const Object& collider, const Notify& notify) {
    std::vector<ContactPair> ended;
    for (uint64_t key : KeysOf(collider.GetInstanceID())) {
        auto it = m_pairs.find(key);
        ContactPair pair = std::move(it->second);
        // KeysOf has just brought the index up to date, so erasing here keeps it matched without a
        // rebuild.
        m_bySecond.erase((key << 32) | (key >> 32));
        m_pairs.erase(it);
        pair.manifold.points.clear();
        ended.push_back(std::move(pair));
    }
    // Notifies from the local list once the maps are settled, since a listener may remove more
    // colliders.
    for (const ContactPair& pair : ended)
        notify(pair, ContactStage::Exit);
}

} // namespace engine
