// The simulator's record: one JSON line per native call ({"class", "method", "args"}) and per analytics
// event ({"event", "data"}), appended to the log file and flushed at once so a run can be inspected
// while it goes. Thread-safe.
package com.shell.sim;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;

public final class CallLog {
    private final Writer out;

    public CallLog(String path) throws IOException {
        out = new OutputStreamWriter(new FileOutputStream(path, true), StandardCharsets.UTF_8);
    }

    public synchronized void close() {
        try {
            out.close();
        } catch (IOException e) {
            System.err.println("android-sim: the call log could not be closed: " + e.getMessage());
        }
    }

    public synchronized void write(Map<String, Object> record) {
        try {
            out.write(Json.write(record));
            out.write('\n');
            out.flush();
        } catch (IOException e) {
            System.err.println("android-sim: the call log could not be written: " + e.getMessage());
        }
    }

    public void call(String className, String method, Object... args) {
        Map<String, Object> record = new LinkedHashMap<>();
        record.put("class", className);
        record.put("method", method);
        record.put("args", Arrays.asList(args));
        write(record);
    }

    public void event(String name, Object data) {
        Map<String, Object> record = new LinkedHashMap<>();
        record.put("event", name);
        record.put("data", data);
        write(record);
    }
}
