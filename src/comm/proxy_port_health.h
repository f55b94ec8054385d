#pragma once
// Which virtual CAT ports are down right now: each virtual transceiver says here when its port is lost
// (a read error, the pair gone) and when it is open again, with one console line each; the GUI reads the
// list to say so in the main bar.

#include "platform/console.h"
#include "platform/repaint.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

// {} is the port name, then the platform's error text.
inline constexpr std::string_view kProxyPortLostLineFormat = "⚠️ [Intercepteur] Port {} perdu : {}\n";
inline constexpr std::string_view kProxyPortBackLineFormat = "🟢 [Intercepteur] Port {} rétabli\n";

class ProxyPortHealth {
  public:
    // `console`: where the lines go (the process's standard streams when empty); `repaint`: asked for a
    // repaint at each change (may be empty).
    explicit ProxyPortHealth(std::shared_ptr<RepaintHandle> repaint = nullptr,
                             std::shared_ptr<Console> console = nullptr);

    void lost(std::string_view port, std::string_view error);
    void back(std::string_view port);
    // The ports down now, in the order they went.
    std::vector<std::string> down() const;

  private:
    std::shared_ptr<RepaintHandle> repaint_;
    std::shared_ptr<Console> console_;
    mutable std::mutex mutex_;
    std::vector<std::string> down_;
};

} // namespace tavirex
