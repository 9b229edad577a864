// Keeps the render library non-empty while its parts are written.
namespace render {
int PlaceholderSymbol() { return 0; }
}  // namespace render
