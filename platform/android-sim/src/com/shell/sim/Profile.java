// The device profile: a JSON object read once at start; lookups by dotted path ("ads.rewarded.available")
// with a default when the key is absent. Immutable after loading; any thread.
package com.shell.sim;

import java.util.Collections;
import java.util.List;
import java.util.Map;

public final class Profile {
    private final Map<String, Object> root;

    @SuppressWarnings("unchecked")
    public Profile(String text) {
        Object value = Json.parse(text);
        if (!(value instanceof Map))
            throw new IllegalArgumentException("the device profile is not a JSON object");
        root = (Map<String, Object>) value;
    }

    @SuppressWarnings("unchecked")
    public Object get(String path) {
        Object node = root;
        for (String key : path.split("\\.")) {
            if (!(node instanceof Map))
                return null;
            node = ((Map<String, Object>) node).get(key);
        }
        return node;
    }

    public String text(String path, String fallback) {
        Object v = get(path);
        if (v == null)
            return fallback;
        return v instanceof String ? (String) v : Json.write(v);
    }

    public boolean flag(String path, boolean fallback) {
        Object v = get(path);
        return v instanceof Boolean ? (Boolean) v : fallback;
    }

    public long number(String path, long fallback) {
        Object v = get(path);
        return v instanceof Number ? ((Number) v).longValue() : fallback;
    }

    public double real(String path, double fallback) {
        Object v = get(path);
        return v instanceof Number ? ((Number) v).doubleValue() : fallback;
    }

    @SuppressWarnings("unchecked")
    public List<Object> list(String path) {
        Object v = get(path);
        return v instanceof List ? (List<Object>) v : Collections.emptyList();
    }
}
