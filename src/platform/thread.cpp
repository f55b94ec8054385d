/*
 * Starts pthreads with a fixed stack size and reports a failed start as a Result. launch hands
 * name and body to the trampoline in one heap block, which the new thread frees; start_thread
 * wraps the id in a JoinHandle, while a detached start keeps no handle.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <cstring>
#include <fmt/format.h>

namespace tavirex {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

void* thread_trampoline(void* raw) {
    // Takes ownership first, so the block is freed once the body returns.
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    pthread_setname_np(pthread_self(), start->name.c_str());
    start->body();
    return nullptr;
}

Result<pthread_t> launch(std::string_view name, std::function<void()> body, bool detached) {
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0)
        return make_error(fmt::format("Impossible de créer le thread {} : {}", name, std::strerror(rc)));
    pthread_attr_setstacksize(&attr, kThreadStackSize);
    pthread_attr_setdetachstate(&attr, detached ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
    // Linux rejects a longer name outright instead of shortening it, so it is cut here.
    auto start = std::make_unique<ThreadStart>(ThreadStart{std::string(name.substr(0, 15)), std::move(body)});
    pthread_t id{};
    int rc = pthread_create(&id, &attr, thread_trampoline, start.get());
    pthread_attr_destroy(&attr);
    // The unique_ptr still owns the block here and frees it.
    if (rc != 0) return make_error(fmt::format("Impossible de créer le thread {} : {}", name, std::strerror(rc)));
    start.release(); // now owned by the new thread
    return id;
}

} // namespace

JoinHandle::JoinHandle(JoinHandle&& other) noexcept : id_(other.id_), joinable_(other.joinable_) {
    other.joinable_ = false;
}

JoinHandle& JoinHandle::operator=(JoinHandle&& other) noexcept {
    if (this != &other) {
        // Blocks until the thread held so far ends; overwriting its id would leave it unjoined.
        join();
        id_ = other.id_;
        joinable_ = other.joinable_;
        other.joinable_ = false;
    }
    return *this;
}

JoinHandle::~JoinHandle() { join(); }

void JoinHandle::join() {
    // Lets join() be repeated or called on an empty handle, since joining the same pthread twice
    // is undefined.
    if (!joinable_) return;
    pthread_join(static_cast<pthread_t>(id_), nullptr);
    joinable_ = false;
}

Result<JoinHandle> start_thread(std::string_view name, std::function<void()> body) {
    auto id = launch(name, std::move(body), false);
    if (!id) return Error{id.error()};
    JoinHandle handle;
    handle.id_ = static_cast<unsigned long>(*id);
    handle.joinable_ = true;
    return handle;
}

Status start_detached_thread(std::string_view name, std::function<void()> body) {
    auto id = launch(name, std::move(body), true);
    if (!id) return Error{id.error()};
    return {};
}

} // namespace tavirex
