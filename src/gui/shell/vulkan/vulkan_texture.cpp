/*
 * Builds a sampled GPU image in stages (image and memory, view and descriptor set, command buffer
 * and fence), then fills it by recording a short command buffer for each upload. Both create() and
 * update_rows() go through upload(), which reuses one staging buffer, one command buffer and one
 * fence, so a texture has at most one upload in flight. wait_upload() must therefore run before
 * any of the three is reused or freed. Handles stay VK_NULL_HANDLE until made, which lets the
 * destructor clean up a half-built texture.
 */
#include "gui/shell/vulkan/vulkan_texture.h"

#include <cstring>
#include <utility>

namespace tavirex::shell {

namespace {

// Shared by the image and its view, which must agree. bytes_of() relies on its four bytes per
// pixel, and UNORM means the sampler does no sRGB decoding.
constexpr VkFormat kFormat = VK_FORMAT_R8G8B8A8_UNORM;

// Widening before multiplying keeps large sizes out of int arithmetic. Both arguments must already
// be known to be non-negative, since a negative one would turn into a huge size.
std::size_t bytes_of(int width, int rows) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4;
}

// Records a layout change for the single mip level and layer that create_image() makes; the zeroed
// base level and layer select them. The queue family fields are ignored because ownership does not
// move between queues.
void layout_barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
                    VkAccessFlags from_access, VkAccessFlags to_access, VkPipelineStageFlags from_stage,
                    VkPipelineStageFlags to_stage) {
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.srcAccessMask = from_access;
    barrier.dstAccessMask = to_access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    barrier.subresourceRange.levelCount = 1;
    barrier.subresourceRange.layerCount = 1;
    vkCmdPipelineBarrier(commands, from_stage, to_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

} // namespace

// The shared pointer keeps the device object alive until the destructor has finished with it.
// `versions` is not owned and may be null; otherwise it must outlive the texture, whose destructor
// calls it.
VulkanTexture::VulkanTexture(std::shared_ptr<VulkanDevice> device, int width, int height,
                             TextureVersions* versions)
    : device_(std::move(device)), width_(width), height_(height), versions_(versions) {}

std::unique_ptr<VulkanTexture> VulkanTexture::create(std::shared_ptr<VulkanDevice> device, int width,
                                                     int height, std::span<const std::uint8_t> rgba,
                                                     TextureVersions* versions) {
    if (!device || width <= 0 || height <= 0) return nullptr;
    // From here on, an early return destroys the texture, and the destructor frees whichever
    // handles were already made.
    std::unique_ptr<VulkanTexture> texture(new VulkanTexture(std::move(device), width, height, versions));
    if (!texture->create_image() || !texture->create_view_and_set() || !texture->create_commands())
        return nullptr;
    // Pixel data that is too short counts as none, so the memcpy in upload() cannot read past its
    // end: a 2 x 2 texture needs 16 bytes, and 15 copy nothing. The upload still runs, because the
    // image has to reach its sampled layout; its pixels are then undefined.
    const bool whole = rgba.size() >= bytes_of(width, height);
    if (!texture->upload(0, height, whole ? rgba : std::span<const std::uint8_t>{})) return nullptr;
    // A texture made once (the font atlas) keeps no copy of its pixels on the host.
    texture->wait_upload();
    // The next update_rows() allocates a staging buffer again, and that one is kept for later
    // updates.
    texture->release_staging();
    if (versions) versions->bump(texture->key());
    return texture;
}

VulkanTexture::~VulkanTexture() {
    if (versions_ && set_ != VK_NULL_HANDLE) versions_->forget(key());
    const VkDevice device = device_->device();
    // Frames already submitted may still sample the image.
    device_->wait_idle();
    release_staging();
    if (fence_ != VK_NULL_HANDLE) vkDestroyFence(device, fence_, nullptr);
    // A command buffer may not be freed while it is executing, so this relies on the waits above.
    if (commands_ != VK_NULL_HANDLE) vkFreeCommandBuffers(device, device_->upload_pool(), 1, &commands_);
    if (set_ != VK_NULL_HANDLE) vkFreeDescriptorSets(device, device_->descriptor_pool(), 1, &set_);
    // The view goes before the image it refers to, and the image before the memory bound to it.
    if (view_ != VK_NULL_HANDLE) vkDestroyImageView(device, view_, nullptr);
    if (image_ != VK_NULL_HANDLE) vkDestroyImage(device, image_, nullptr);
    if (memory_ != VK_NULL_HANDLE) vkFreeMemory(device, memory_, nullptr);
}

bool VulkanTexture::create_image() {
    const VkDevice device = device_->device();
    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = kFormat;
    info.extent = {static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_), 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Pixels arrive only by buffer copy, since optimally tiled memory has no layout the host could
    // write to directly.
    info.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(device, &info, nullptr, &image_) != VK_SUCCESS) {
        // A null handle tells the destructor that there is nothing to destroy; the other creation
        // steps do the same on failure.
        image_ = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(device, image_, &needs);
    const auto type = device_->memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type) return false;
    VkMemoryAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = needs.size;
    alloc.memoryTypeIndex = *type;
    if (vkAllocateMemory(device, &alloc, nullptr, &memory_) != VK_SUCCESS) {
        memory_ = VK_NULL_HANDLE;
        return false;
    }
    return vkBindImageMemory(device, image_, memory_, 0) == VK_SUCCESS;
}

// Needs the image with its memory already bound. The set is written once here and stays valid
// across updates, because those change the pixels and never replace the image or view. ImGui can
// thus keep the same id for the texture's whole life.
bool VulkanTexture::create_view_and_set() {
    const VkDevice device = device_->device();
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = image_;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = kFormat;
    view.subresourceRange.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    view.subresourceRange.levelCount = 1;
    view.subresourceRange.layerCount = 1;
    if (vkCreateImageView(device, &view, nullptr, &view_) != VK_SUCCESS) {
        view_ = VK_NULL_HANDLE;
        return false;
    }
    const VkDescriptorSetLayout layout = device_->texture_layout();
    VkDescriptorSetAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    alloc.descriptorPool = device_->descriptor_pool();
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layout;
    if (vkAllocateDescriptorSets(device, &alloc, &set_) != VK_SUCCESS) {
        set_ = VK_NULL_HANDLE;
        return false;
    }
    VkDescriptorImageInfo image{};
    image.sampler = device_->sampler();
    image.imageView = view_;
    // Must match the layout the image is in when drawn, which is the one upload() leaves it in.
    image.imageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    VkWriteDescriptorSet write{};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = set_;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(device, 1, &write, 0, nullptr);
    return true;
}

bool VulkanTexture::create_commands() {
    const VkDevice device = device_->device();
    VkCommandBufferAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    alloc.commandPool = device_->upload_pool();
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(device, &alloc, &commands_) != VK_SUCCESS) {
        commands_ = VK_NULL_HANDLE;
        return false;
    }
    // Created unsignalled, as vkQueueSubmit requires of the fence it is given.
    VkFenceCreateInfo fence{};
    fence.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    if (vkCreateFence(device, &fence, nullptr, &fence_) != VK_SUCCESS) {
        fence_ = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

// Makes the staging buffer hold at least `bytes`, and keeps a larger one as it is. At width 256, a
// 10-row update allocates 10240 bytes; a later 5-row one reuses them, while a 20-row one (20480)
// replaces the buffer. On failure nothing is left allocated.
bool VulkanTexture::ensure_staging(VkDeviceSize bytes) {
    if (staging_ != VK_NULL_HANDLE && staging_size_ >= bytes) return true;
    release_staging();
    const VkDevice device = device_->device();
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = bytes;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device, &info, nullptr, &staging_) != VK_SUCCESS) {
        staging_ = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(device, staging_, &needs);
    // Coherent memory makes the memcpy in upload() visible to the GPU without an explicit flush.
    const auto type = device_->memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                                     VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    VkMemoryAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = needs.size;
    // The 0 is only a filler: without a type, the test below stops before allocating.
    alloc.memoryTypeIndex = type.value_or(0);
    if (!type || vkAllocateMemory(device, &alloc, nullptr, &staging_memory_) != VK_SUCCESS) {
        staging_memory_ = VK_NULL_HANDLE;
        release_staging();
        return false;
    }
    // The mapping is kept until release_staging(), so repeated uploads need no map call of their
    // own.
    if (vkBindBufferMemory(device, staging_, staging_memory_, 0) != VK_SUCCESS ||
        vkMapMemory(device, staging_memory_, 0, bytes, 0, &staging_data_) != VK_SUCCESS) {
        // Cleared so that release_staging() does not unmap memory that was never mapped.
        staging_data_ = nullptr;
        release_staging();
        return false;
    }
    staging_size_ = bytes;
    return true;
}

// Can be called with nothing or only part of the staging buffer made. It waits first because a
// submitted copy may still be reading the buffer, and it resets the fields so that a second call
// does nothing.
void VulkanTexture::release_staging() {
    const VkDevice device = device_->device();
    wait_upload();
    if (staging_data_ != nullptr) vkUnmapMemory(device, staging_memory_);
    if (staging_ != VK_NULL_HANDLE) vkDestroyBuffer(device, staging_, nullptr);
    if (staging_memory_ != VK_NULL_HANDLE) vkFreeMemory(device, staging_memory_, nullptr);
    staging_data_ = nullptr;
    staging_ = VK_NULL_HANDLE;
    staging_memory_ = VK_NULL_HANDLE;
    staging_size_ = 0;
}

void VulkanTexture::wait_upload() {
    // Without a submission nothing would signal the fence, and the unlimited wait below would
    // never return.
    if (!upload_pending_) return;
    vkWaitForFences(device_->device(), 1, &fence_, VK_TRUE, UINT64_MAX);
    // The fence must be unsignalled again before the next submit can use it.
    vkResetFences(device_->device(), 1, &fence_);
    upload_pending_ = false;
}

// Replaces whole rows only. With a height of 100, first_row 90 accepts 10 rows and refuses 11. It
// returns once the copy is submitted, not finished, and the caller may reuse `rgba` at once
// because the bytes are already in the staging buffer.
bool VulkanTexture::update_rows(int first_row, int rows, std::span<const std::uint8_t> rgba) {
    if (set_ == VK_NULL_HANDLE || rows <= 0 || first_row < 0 || first_row + rows > height_) return false;
    if (rgba.size() < bytes_of(width_, rows)) return false;
    if (!upload(first_row, rows, rgba)) return false;
    // Bumped only after a successful submit, so a refused update leaves the version as it was.
    if (versions_) versions_->bump(key());
    return true;
}

// Does not check its arguments: callers must pass rows inside the image and either no pixels or at
// least width * rows * 4 bytes. Surplus bytes are ignored.
bool VulkanTexture::upload(int first_row, int rows, std::span<const std::uint8_t> rgba) {
    wait_upload(); // the staging buffer and the command buffer are free again
    const std::size_t bytes = bytes_of(width_, rows);
    const bool copy = !rgba.empty();
    if (copy) {
        if (!ensure_staging(bytes)) return false;
        std::memcpy(staging_data_, rgba.data(), bytes);
    }
    vkResetCommandBuffer(commands_, 0);
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(commands_, &begin) != VK_SUCCESS) return false;
    // Earlier frames' reads finish before the copy writes (a write-after-read: no access to make visible).
    layout_barrier(commands_, image_,
                   initialised_ ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT,
                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    if (copy) {
        // The zeroed buffer fields mean offset 0 and tightly packed rows. For 2 rows from row 3 at
        // width 64, the first 512 staging bytes land in a 64 x 2 area at y = 3.
        VkBufferImageCopy region{};
        region.imageSubresource.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        region.imageSubresource.layerCount = 1;
        region.imageOffset = {0, first_row, 0};
        region.imageExtent = {static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(rows), 1};
        vkCmdCopyBufferToImage(commands_, staging_, image_, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    }
    // Makes the copied pixels visible to fragment shaders in later submissions. It is recorded
    // even without a copy, to bring the image into the layout the descriptor set names.
    layout_barrier(commands_, image_, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                   VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    if (vkEndCommandBuffer(commands_) != VK_SUCCESS) return false;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands_;
    if (vkQueueSubmit(device_->queue(), 1, &submit, fence_) != VK_SUCCESS) return false;
    // Both flags change only after a successful submit: before that, no fence signal is coming and
    // the image's layout has not changed.
    upload_pending_ = true;
    initialised_ = true;
    return true;
}

} // namespace tavirex::shell
