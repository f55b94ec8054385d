/*
 * Owns one GL texture name and reports changes to its pixels. Both public ways of making a texture
 * end in the private constructor, which uploads the pixels; update_rows later replaces whole rows,
 * and release deletes the name. A name of 0 means no texture, and both update_rows and release
 * check for it. When a version table was given, uploads bump the texture's key in it and release
 * forgets the key. All GL work needs a current context from the sharing group, including
 * destruction of a live texture.
 */
#include "gui/shell/opengl/gl_texture.h"

#include <SDL_opengl.h>
#include <utility>

namespace tavirex::shell {

namespace {

GLenum format_of(bool rgba) {
    return rgba ? GL_RGBA : GL_RED;
}

} // namespace

GlTexture::GlTexture(int width, int height, std::span<const std::uint8_t> rgba, TextureVersions* versions)
    : GlTexture(Texels::Rgba, width, height, rgba, versions) {}

GlTexture GlTexture::white_with_alpha(int width, int height, std::span<const std::uint8_t> alpha) {
    return GlTexture(Texels::Alpha, width, height, alpha, nullptr);
}

GlTexture::GlTexture(Texels texels, int width, int height, std::span<const std::uint8_t> pixels,
                     TextureVersions* versions)
    : width_(width), height_(height), versions_(versions), texels_(texels) {
    // Leaves name_ at 0, so the object tests false and its destructor makes no GL call.
    if (width <= 0 || height <= 0) return;
    const bool rgba = texels == Texels::Rgba;
    // bytes_per_pixel() reads texels_, already set by the initialiser list: 256 by 2 needs 2048
    // bytes as RGBA, 512 as alpha.
    const std::size_t needed =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes_per_pixel();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!rgba) {
        // The shaders sample RGBA: the one channel is read as alpha, the colour as white.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Rows are tightly packed. With GL's default alignment of 4, a 5-pixel alpha row would be read
    // as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Too few pixels, or none, still allocate the storage but leave its contents undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA : GL_R8, width, height, 0, format_of(rgba),
                 GL_UNSIGNED_BYTE, pixels.size() >= needed ? pixels.data() : nullptr);
    // Puts back the caller's binding, so an upload in the middle of a frame does not disturb it.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (versions_) versions_->bump(key());
}

GlTexture::~GlTexture() {
    release();
}

GlTexture::GlTexture(GlTexture&& other) noexcept
    : name_(std::exchange(other.name_, 0)), width_(other.width_), height_(other.height_),
      versions_(other.versions_), texels_(other.texels_) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    if (this != &other) {
        // The old texture must go before its name is overwritten, or it would leak; the exchange
        // then leaves `other` with nothing to delete.
        release();
        name_ = std::exchange(other.name_, 0);
        width_ = other.width_;
        height_ = other.height_;
        versions_ = other.versions_;
        texels_ = other.texels_;
    }
    return *this;
}

bool GlTexture::update_rows(int first_row, int rows, std::span<const std::uint8_t> pixels) {
    // The range must fit entirely: at height 100, rows 90 to 99 pass (90 + 10), while 11 rows from
    // 90 are refused.
    if (name_ == 0 || rows <= 0 || first_row < 0 || first_row + rows > height_) return false;
    const std::size_t needed =
        static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows) * bytes_per_pixel();
    if (pixels.size() < needed) return false;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first_row, width_, rows, format_of(texels_ == Texels::Rgba),
                    GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (versions_) versions_->bump(key());
    return true;
}

void GlTexture::release() {
    if (name_ == 0) return;
    if (versions_) versions_->forget(key());
    glDeleteTextures(1, &name_);
    name_ = 0;
}

} // namespace tavirex::shell
