// GmaVideoOverlay: the ad network's rewarded video (gma::CurrentVideo) as the desktop host's
// overlay — what is on screen, played on by the host's real clock, closed when the viewer presses
// the close control or Escape. The desktop runner hands one to the host; the host draws it.
#pragma once

#include <optional>

#include "engine/host_overlay.hpp"

class GmaVideoOverlay final : public engine::HostOverlay {
 public:
  // The network's video while it is playing (shown and not yet closed).
  std::optional<Video> Showing() const override;
  void Advance(double realSeconds) override;
  void Close() override;
};
