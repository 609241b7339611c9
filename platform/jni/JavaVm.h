// The process's Java virtual machine: started once (on a phone the app's VM exists already; here the
// player or a test starts one with a class path), and the JNI environment of the calling thread,
// which is attached to the VM on first use. One VM per process; any thread.
#pragma once

#include <jni.h>
#include <string>
#include <vector>

namespace shell::jni {

class JavaVm {
public:
    // Starts the VM with these class-path entries, or adopts the VM the process already has (its
    // class path is then what it is). Throws NativeError when no VM can be had.
    static JavaVm& Start(const std::vector<std::string>& classPath);
    // The started VM, or null before Start.
    static JavaVm* Current();

    // The calling thread's environment; attaches the thread (as a daemon) when it is not attached.
    JNIEnv* Env();
    JavaVM* Vm() const { return m_vm; }

private:
    explicit JavaVm(JavaVM* vm) : m_vm(vm) {}
    JavaVM* m_vm;
};

} // namespace shell::jni
