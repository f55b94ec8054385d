#pragma once
// The Vulkan texture: an RGBA image with linear filtering on the shared device, drawn by every window through
// one descriptor set (its ImGui id). Rows are copied in through a staging buffer on the device's queue; the
// barriers order each copy after the frames already submitted that read the image, and before later ones.

#include "gui/shell/texture.h"
#include "gui/shell/texture_versions.h"
#include "gui/shell/vulkan/vulkan_device.h"

#include <memory>

namespace tavirex::shell {

class VulkanTexture final : public Texture {
  public:
    // Null when the image cannot be made. `rgba` holds width * height * 4 bytes, or is empty.
    static std::unique_ptr<VulkanTexture> create(std::shared_ptr<VulkanDevice> device, int width, int height,
                                                 std::span<const std::uint8_t> rgba,
                                                 TextureVersions* versions);
    ~VulkanTexture() override;
    VulkanTexture(const VulkanTexture&) = delete;
    VulkanTexture& operator=(const VulkanTexture&) = delete;

    bool update_rows(int first_row, int rows, std::span<const std::uint8_t> rgba) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    void* imgui_id() const override { return reinterpret_cast<void*>(set_); }

  private:
    VulkanTexture(std::shared_ptr<VulkanDevice> device, int width, int height, TextureVersions* versions);
    bool create_image();
    bool create_view_and_set();
    bool create_commands();
    bool ensure_staging(VkDeviceSize bytes);
    void release_staging();
    void wait_upload();
    // Copies `rgba` into rows [first_row, first_row + rows) (no copy when empty) and leaves the image ready
    // to be sampled.
    bool upload(int first_row, int rows, std::span<const std::uint8_t> rgba);

    std::shared_ptr<VulkanDevice> device_;
    int width_;
    int height_;
    TextureVersions* versions_;
    VkImage image_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    VkImageView view_ = VK_NULL_HANDLE;
    VkDescriptorSet set_ = VK_NULL_HANDLE;
    VkCommandBuffer commands_ = VK_NULL_HANDLE;
    VkFence fence_ = VK_NULL_HANDLE;
    bool upload_pending_ = false;
    bool initialised_ = false; // the image has left its undefined layout
    VkBuffer staging_ = VK_NULL_HANDLE;
    VkDeviceMemory staging_memory_ = VK_NULL_HANDLE;
    VkDeviceSize staging_size_ = 0;
    void* staging_data_ = nullptr;
};

} // namespace tavirex::shell
