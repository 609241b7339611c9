// A test double for the bridge's lookup rules: a manager whose static "instance" field stays empty
// until the test publishes it, and which counts the calls it receives.
package shelltest;

public final class LateManager {
    public static LateManager instance;
    public int calls;

    public static void publish() {
        instance = new LateManager();
    }

    public int answer(String question, long value) {
        calls++;
        return question.length() + (int) value;
    }

    public String echo(String text) {
        return text;
    }

    public String nothing() {
        return null;
    }

    public void fail(String message) {
        throw new UnsupportedOperationException(message);
    }

    // Sends a message from a thread of its own, as the native SDK does.
    public void sendFromThread(String objectName, String method, String payload) throws InterruptedException {
        Thread t = new Thread(() -> com.shell.bridge.NativeMessenger.sendMessage(objectName, method, payload));
        t.start();
        t.join();
    }
}
