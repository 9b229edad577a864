// The stand-ins' version, reported by tools; bumped when their behaviour changes.
namespace sdk {
const char* Version() { return "ringside-sdk 1"; }
}  // namespace sdk
