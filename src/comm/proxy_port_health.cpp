/*
 * Keeps one list of lost ports under a mutex that every reader and writer takes. Each report
 * updates the list first, then prints its line and asks for a repaint once the mutex is released,
 * so neither call can hold up a reader.
 */
#include "comm/proxy_port_health.h"

#include <algorithm>
#include <fmt/format.h>

namespace tavirex {

ProxyPortHealth::ProxyPortHealth(std::shared_ptr<RepaintHandle> repaint, std::shared_ptr<Console> console)
    : repaint_(std::move(repaint)), console_(std::move(console)) {}

void ProxyPortHealth::lost(std::string_view port, std::string_view error) {
    {
        const std::lock_guard lock(mutex_);
        // A port reported lost twice keeps its single entry and its first place, though its line
        // is printed again.
        if (std::find(down_.begin(), down_.end(), port) == down_.end()) down_.emplace_back(port);
    }
    Console& console = console_ ? *console_ : StdConsole::instance();
    console.out(fmt::format(fmt::runtime(kProxyPortLostLineFormat), port, error));
    if (repaint_) repaint_->request_repaint();
}

void ProxyPortHealth::back(std::string_view port) {
    {
        const std::lock_guard lock(mutex_);
        down_.erase(std::remove(down_.begin(), down_.end(), port), down_.end());
    }
    Console& console = console_ ? *console_ : StdConsole::instance();
    console.out(fmt::format(fmt::runtime(kProxyPortBackLineFormat), port));
    if (repaint_) repaint_->request_repaint();
}

std::vector<std::string> ProxyPortHealth::down() const {
    const std::lock_guard lock(mutex_);
    return down_;
}

} // namespace tavirex
