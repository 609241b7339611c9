// Sanitizer settings for this test binary. Every test starts a Java VM, which keeps its own
// allocations (class metadata, JNI ids, thread state) until the process ends; LeakSanitizer reports
// them, and scanning the VM's mappings at exit costs several seconds per test. Leak checking is
// therefore off here (the sanitizers' other checks stay on); the C++ code under test is leak-checked
// by the tests that run it without a VM.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
