#pragma once
// The Vulkan objects every window and texture share: the instance, the device and its one queue, the
// descriptor pool, the texture descriptor layout and sampler, and the command pool for uploads. Shared
// ownership: a texture that outlives the shell (the waterfall's) keeps the device until it is gone.

#include "platform/result.h"

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vulkan/vulkan.h>

namespace tavirex::shell {

// "VK_ERROR_…" for the codes the shell can meet, the number otherwise.
std::string vk_result_text(VkResult result);

class VulkanDevice {
  public:
    // An instance with the extensions SDL needs for `window` (created with SDL_WINDOW_VULKAN) and the first
    // device with a graphics queue that can present to it.
    static Result<std::shared_ptr<VulkanDevice>> create(SDL_Window* window);
    ~VulkanDevice();
    VulkanDevice(const VulkanDevice&) = delete;
    VulkanDevice& operator=(const VulkanDevice&) = delete;

    VkInstance instance() const { return instance_; }
    VkPhysicalDevice physical() const { return physical_; }
    VkDevice device() const { return device_; }
    std::uint32_t queue_family() const { return queue_family_; }
    VkQueue queue() const { return queue_; }
    VkDescriptorPool descriptor_pool() const { return descriptor_pool_; }
    // Laid out as ImGui's back end lays out its texture sets, so a set made here binds in every window.
    VkDescriptorSetLayout texture_layout() const { return texture_layout_; }
    VkSampler sampler() const { return sampler_; }
    VkCommandPool upload_pool() const { return upload_pool_; }
    const std::string& device_name() const { return device_name_; }

    // A memory type of `type_bits` with all of `properties`.
    std::optional<std::uint32_t> memory_type(std::uint32_t type_bits, VkMemoryPropertyFlags properties) const;
    void wait_idle() const { vkDeviceWaitIdle(device_); }

  private:
    VulkanDevice() = default;
    Status create_instance(SDL_Window* window);
    Status pick_physical(SDL_Window* window);
    Status create_device();
    Status create_shared_objects();

    VkInstance instance_ = VK_NULL_HANDLE;
    VkPhysicalDevice physical_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    std::uint32_t queue_family_ = 0;
    VkQueue queue_ = VK_NULL_HANDLE;
    VkDescriptorPool descriptor_pool_ = VK_NULL_HANDLE;
    VkDescriptorSetLayout texture_layout_ = VK_NULL_HANDLE;
    VkSampler sampler_ = VK_NULL_HANDLE;
    VkCommandPool upload_pool_ = VK_NULL_HANDLE;
    std::string device_name_;
};

} // namespace tavirex::shell
