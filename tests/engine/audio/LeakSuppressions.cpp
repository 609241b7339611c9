// LeakSanitizer suppressions for this test binary. libsndfile 1.2 leaks the Vorbis codec setup
// (about 6 KB, allocated in vorbis_info_init) when it refuses a malformed OGG stream; the decoder
// tests feed it such streams on purpose.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}
