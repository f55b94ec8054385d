// The Vulkan renderer: one instance and device (made with the root window) for every window, a surface and
// swapchain per window, and ImGui's Vulkan back end in each window's ImGui context, all binding the same
// texture descriptor sets.

#include "gui/shell/renderer.h"
#include "gui/shell/vulkan/vulkan_device.h"
#include "gui/shell/vulkan/vulkan_texture.h"

#include <SDL_vulkan.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_sdl2.h>
#include <imgui_impl_vulkan.h>
#include <vector>

namespace tavirex::shell {

namespace {

// Two images: one on the screen while the next is drawn.
constexpr std::uint32_t kMinImageCount = 2;

// The ImGui helpers report their Vulkan errors only through this hook: the last one is kept to be checked.
VkResult g_backend_error = VK_SUCCESS;
void note_backend_result(VkResult result) {
    if (result < 0) g_backend_error = result;
}

class VulkanSurface final : public WindowSurface {
  public:
    static Result<std::unique_ptr<WindowSurface>> create(std::shared_ptr<VulkanDevice> device,
                                                         SDL_Window* window, const SurfaceAtlases& atlases);
    ~VulkanSurface() override;
    VulkanSurface(const VulkanSurface&) = delete;
    VulkanSurface& operator=(const VulkanSurface&) = delete;

    void new_frame() override { ImGui_ImplVulkan_NewFrame(); }
    bool draw(ImDrawData& data, const float clear_rgba[4],
              bool /*whole: every picture is shown whole*/) override {
        present(data, clear_rgba);
        return true;
    }
    void shutdown_backends() override;

  private:
    VulkanSurface(std::shared_ptr<VulkanDevice> device, SDL_Window* window, const SurfaceAtlases& atlases)
        : device_(std::move(device)), window_(window), atlases_(atlases) {}
    Status create_swapchain();
    Status init_backends();
    bool rebuild(int width, int height);
    // Acquires an image of the swapchain (made again when the window changed) for render_and_present.
    void present(ImDrawData& data, const float clear_rgba[4]);
    // Records and submits the drawing of `data` into the acquired image, then presents it.
    void render_and_present(ImDrawData& data);

    std::shared_ptr<VulkanDevice> device_;
    SDL_Window* window_;
    SurfaceAtlases atlases_;
    ImGui_ImplVulkanH_Window wd_;
    bool stale_ = false; // the swapchain no longer matches the window: made again before the next picture
};

class VulkanRenderer final : public Renderer {
  public:
    std::string name() const override {
        return device_ ? fmt::format("Vulkan ({})", device_->device_name()) : std::string("Vulkan");
    }
    std::uint32_t window_flags() const override { return SDL_WINDOW_VULKAN; }
    Result<std::unique_ptr<WindowSurface>> attach(SDL_Window* window,
                                                  const SurfaceAtlases& atlases) override {
        if (!device_) {
            Result<std::shared_ptr<VulkanDevice>> device = VulkanDevice::create(window);
            if (!device) return make_error(device.error());
            device_ = std::move(device.value());
        }
        return VulkanSurface::create(device_, window, atlases);
    }
    void make_current() override {}
    std::unique_ptr<Texture> make_texture(int width, int height, std::span<const std::uint8_t> rgba,
                                          TextureVersions* versions) override {
        return VulkanTexture::create(device_, width, height, rgba, versions);
    }
    // Kept as RGBA here: white pixels carrying the coverage as alpha.
    std::unique_ptr<Texture> make_alpha_texture(int width, int height,
                                                std::span<const std::uint8_t> alpha) override {
        std::vector<std::uint8_t> rgba(alpha.size() * 4, 255);
        for (std::size_t i = 0; i < alpha.size(); ++i)
            rgba[i * 4 + 3] = alpha[i];
        return VulkanTexture::create(device_, width, height, rgba, nullptr);
    }

  private:
    std::shared_ptr<VulkanDevice> device_;
};

Result<std::unique_ptr<WindowSurface>> VulkanSurface::create(std::shared_ptr<VulkanDevice> device,
                                                             SDL_Window* window,
                                                             const SurfaceAtlases& atlases) {
    std::unique_ptr<VulkanSurface> surface(new VulkanSurface(std::move(device), window, atlases));
    if (Status s = surface->create_swapchain(); !s) return make_error(s.error());
    if (Status s = surface->init_backends(); !s) return make_error(s.error());
    return std::unique_ptr<WindowSurface>(std::move(surface));
}

VulkanSurface::~VulkanSurface() {
    if (wd_.Surface != VK_NULL_HANDLE)
        ImGui_ImplVulkanH_DestroyWindow(device_->instance(), device_->device(), &wd_, nullptr);
}

Status VulkanSurface::create_swapchain() {
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (!SDL_Vulkan_CreateSurface(window_, device_->instance(), &surface))
        return make_error(fmt::format("surface Vulkan impossible : {}", SDL_GetError()));
    wd_.Surface = surface;
    VkBool32 presents = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(device_->physical(), device_->queue_family(), surface, &presents);
    if (!presents) return make_error("le périphérique Vulkan ne peut pas afficher dans cette fenêtre");
    // Unorm formats: the colours reach the screen as the OpenGL renderer writes them, with no sRGB encoding.
    const VkFormat formats[] = {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8_UNORM,
                                VK_FORMAT_R8G8B8_UNORM};
    wd_.SurfaceFormat = ImGui_ImplVulkanH_SelectSurfaceFormat(
        device_->physical(), surface, formats, IM_ARRAYSIZE(formats), VK_COLORSPACE_SRGB_NONLINEAR_KHR);
    // Frames are paced by the program: a present must not wait for the screen.
    const VkPresentModeKHR modes[] = {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR,
                                      VK_PRESENT_MODE_FIFO_KHR};
    wd_.PresentMode =
        ImGui_ImplVulkanH_SelectPresentMode(device_->physical(), surface, modes, IM_ARRAYSIZE(modes));
    int width = 0, height = 0;
    SDL_Vulkan_GetDrawableSize(window_, &width, &height);
    g_backend_error = VK_SUCCESS;
    ImGui_ImplVulkanH_CreateOrResizeWindow(device_->instance(), device_->physical(), device_->device(), &wd_,
                                           device_->queue_family(), nullptr, std::max(width, 1),
                                           std::max(height, 1), kMinImageCount);
    if (wd_.Swapchain == VK_NULL_HANDLE || wd_.RenderPass == VK_NULL_HANDLE || g_backend_error != VK_SUCCESS)
        return make_error(
            fmt::format("chaîne d'images Vulkan impossible : {}", vk_result_text(g_backend_error)));
    return {};
}

Status VulkanSurface::init_backends() {
    ImGui_ImplVulkan_InitInfo info{};
    info.Instance = device_->instance();
    info.PhysicalDevice = device_->physical();
    info.Device = device_->device();
    info.QueueFamily = device_->queue_family();
    info.Queue = device_->queue();
    info.DescriptorPool = device_->descriptor_pool();
    info.MinImageCount = kMinImageCount;
    info.ImageCount = wd_.ImageCount;
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = note_backend_result;
    ImGui_ImplSDL2_InitForVulkan(window_);
    ImGui_ImplVulkan_Init(&info, wd_.RenderPass);
    // The back end only knows the atlas of the current context: it makes its own font texture from the
    // throw-away atlas, and never replaces the id of the shell's shared one.
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts = atlases_.init_atlas;
    g_backend_error = VK_SUCCESS;
    const bool fonts = ImGui_ImplVulkan_CreateFontsTexture();
    io.Fonts = atlases_.atlas;
    if (!fonts || g_backend_error != VK_SUCCESS) {
        shutdown_backends();
        return make_error(fmt::format("back end Vulkan impossible : {}", vk_result_text(g_backend_error)));
    }
    return {};
}

void VulkanSurface::shutdown_backends() {
    device_->wait_idle();
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* shared = io.Fonts;
    io.Fonts = atlases_.init_atlas; // the back end clears the texture id of the atlas it deletes
    ImGui_ImplVulkan_Shutdown();
    io.Fonts = shared;
    ImGui_ImplSDL2_Shutdown();
}

bool VulkanSurface::rebuild(int width, int height) {
    g_backend_error = VK_SUCCESS;
    ImGui_ImplVulkan_SetMinImageCount(kMinImageCount);
    ImGui_ImplVulkanH_CreateOrResizeWindow(device_->instance(), device_->physical(), device_->device(), &wd_,
                                           device_->queue_family(), nullptr, width, height, kMinImageCount);
    wd_.FrameIndex = 0;
    stale_ = wd_.Swapchain == VK_NULL_HANDLE || g_backend_error != VK_SUCCESS;
    return !stale_;
}

void VulkanSurface::present(ImDrawData& data, const float clear_rgba[4]) {
    int width = 0, height = 0;
    SDL_Vulkan_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return;
    if ((stale_ || width != wd_.Width || height != wd_.Height) && !rebuild(width, height)) return;
    for (int i = 0; i < 4; ++i)
        wd_.ClearValue.color.float32[i] = clear_rgba[i];
    const VkDevice device = device_->device();
    VkSemaphore acquired = wd_.FrameSemaphores[wd_.SemaphoreIndex].ImageAcquiredSemaphore;
    VkResult r =
        vkAcquireNextImageKHR(device, wd_.Swapchain, UINT64_MAX, acquired, VK_NULL_HANDLE, &wd_.FrameIndex);
    if (r == VK_ERROR_OUT_OF_DATE_KHR) {
        if (!rebuild(width, height)) return;
        acquired = wd_.FrameSemaphores[wd_.SemaphoreIndex].ImageAcquiredSemaphore;
        r = vkAcquireNextImageKHR(device, wd_.Swapchain, UINT64_MAX, acquired, VK_NULL_HANDLE,
                                  &wd_.FrameIndex);
    }
    if (r == VK_SUBOPTIMAL_KHR)
        stale_ = true; // the image is still ours: draw it, then rebuild
    else if (r != VK_SUCCESS) {
        stale_ = true;
        return;
    }
    render_and_present(data);
}

void VulkanSurface::render_and_present(ImDrawData& data) {
    const VkDevice device = device_->device();
    ImGui_ImplVulkanH_Frame& frame = wd_.Frames[wd_.FrameIndex];
    const ImGui_ImplVulkanH_FrameSemaphores& semaphores = wd_.FrameSemaphores[wd_.SemaphoreIndex];
    // Every earlier picture of this window is finished: the back end's vertex buffers go round by frame, not
    // by swapchain image, and an image may come back before the other one.
    std::vector<VkFence> fences;
    for (std::uint32_t i = 0; i < wd_.ImageCount; ++i)
        fences.push_back(wd_.Frames[i].Fence);
    vkWaitForFences(device, static_cast<std::uint32_t>(fences.size()), fences.data(), VK_TRUE, UINT64_MAX);
    vkResetFences(device, 1, &frame.Fence);
    vkResetCommandPool(device, frame.CommandPool, 0);
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(frame.CommandBuffer, &begin);
    VkRenderPassBeginInfo pass{};
    pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    pass.renderPass = wd_.RenderPass;
    pass.framebuffer = frame.Framebuffer;
    pass.renderArea.extent.width = static_cast<std::uint32_t>(wd_.Width);
    pass.renderArea.extent.height = static_cast<std::uint32_t>(wd_.Height);
    pass.clearValueCount = 1;
    pass.pClearValues = &wd_.ClearValue;
    vkCmdBeginRenderPass(frame.CommandBuffer, &pass, VK_SUBPASS_CONTENTS_INLINE);
    ImGui_ImplVulkan_RenderDrawData(&data, frame.CommandBuffer);
    vkCmdEndRenderPass(frame.CommandBuffer);
    vkEndCommandBuffer(frame.CommandBuffer);

    const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &semaphores.ImageAcquiredSemaphore;
    submit.pWaitDstStageMask = &wait_stage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &frame.CommandBuffer;
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &semaphores.RenderCompleteSemaphore;
    if (vkQueueSubmit(device_->queue(), 1, &submit, frame.Fence) != VK_SUCCESS) {
        stale_ = true;
        return;
    }
    VkPresentInfoKHR present{};
    present.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &semaphores.RenderCompleteSemaphore;
    present.swapchainCount = 1;
    present.pSwapchains = &wd_.Swapchain;
    present.pImageIndices = &wd_.FrameIndex;
    const VkResult r = vkQueuePresentKHR(device_->queue(), &present);
    if (r != VK_SUCCESS) stale_ = true;
    wd_.SemaphoreIndex = (wd_.SemaphoreIndex + 1) % wd_.ImageCount;
}

} // namespace

std::unique_ptr<Renderer> make_vulkan_renderer() {
    return std::make_unique<VulkanRenderer>();
}

} // namespace tavirex::shell
