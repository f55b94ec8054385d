/*
 * Brings Vulkan up in four steps, each using the handles stored by the ones before: an instance
 * with SDL's extensions, a physical device and queue family that can present, a logical device
 * with one queue, then the pools, layout and sampler. A failed step ends the sequence with its
 * error, and the destructor releases whatever exists by then. That relies on a handle being
 * VK_NULL_HANDLE unless its object was made, so each failed creation puts the null back.
 */
#include "gui/shell/vulkan/vulkan_device.h"

#include <SDL_vulkan.h>
#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <vector>

namespace tavirex::shell {

namespace {

// Enough sets for the font texture of every window's back end and the shell's own textures.
constexpr std::uint32_t kMaxDescriptorSets = 256;

Error vk_error(std::string_view what, VkResult result) {
    return make_error(fmt::format("{} : {}", what, vk_result_text(result)));
}

// Discrete before integrated before virtual before the CPU.
int device_rank(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 3;
    // Types not listed rank last but can still be picked, since 4 is below the starting rank in
    // pick_physical.
    default:
        return 4;
    }
}

bool has_swapchain(VkPhysicalDevice physical) {
    std::uint32_t count = 0;
    // Called twice, as Vulkan enumerations are: a null array asks for the count alone, then the
    // sized array is filled.
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    return std::any_of(extensions.begin(), extensions.end(), [](const VkExtensionProperties& e) {
        return std::strcmp(e.extensionName, VK_KHR_SWAPCHAIN_EXTENSION_NAME) == 0;
    });
}

// The first queue family that draws and presents to `surface`.
std::optional<std::uint32_t> present_family(VkPhysicalDevice physical, VkSurfaceKHR surface) {
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, families.data());
    for (std::uint32_t i = 0; i < count; ++i) {
        VkBool32 presents = VK_FALSE;
        // Both abilities must sit in the same family, because the device gets a single queue. With
        // family 0 drawing only and family 1 drawing and presenting, the result is 1.
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) == 0) continue;
        // A failed query counts as a family that cannot present, and the search goes on.
        if (vkGetPhysicalDeviceSurfaceSupportKHR(physical, i, surface, &presents) != VK_SUCCESS) continue;
        if (presents) return i;
    }
    return std::nullopt;
}

} // namespace

std::string vk_result_text(VkResult result) {
    switch (result) {
    case VK_SUCCESS:
        return "VK_SUCCESS";
    case VK_ERROR_OUT_OF_HOST_MEMORY:
        return "VK_ERROR_OUT_OF_HOST_MEMORY";
    case VK_ERROR_OUT_OF_DEVICE_MEMORY:
        return "VK_ERROR_OUT_OF_DEVICE_MEMORY";
    case VK_ERROR_INITIALIZATION_FAILED:
        return "VK_ERROR_INITIALIZATION_FAILED";
    case VK_ERROR_DEVICE_LOST:
        return "VK_ERROR_DEVICE_LOST";
    case VK_ERROR_LAYER_NOT_PRESENT:
        return "VK_ERROR_LAYER_NOT_PRESENT";
    case VK_ERROR_EXTENSION_NOT_PRESENT:
        return "VK_ERROR_EXTENSION_NOT_PRESENT";
    case VK_ERROR_FEATURE_NOT_PRESENT:
        return "VK_ERROR_FEATURE_NOT_PRESENT";
    case VK_ERROR_INCOMPATIBLE_DRIVER:
        return "VK_ERROR_INCOMPATIBLE_DRIVER";
    case VK_ERROR_SURFACE_LOST_KHR:
        return "VK_ERROR_SURFACE_LOST_KHR";
    case VK_ERROR_NATIVE_WINDOW_IN_USE_KHR:
        return "VK_ERROR_NATIVE_WINDOW_IN_USE_KHR";
    case VK_ERROR_OUT_OF_DATE_KHR:
        return "VK_ERROR_OUT_OF_DATE_KHR";
    default:
        // Codes without a case keep their number: VK_TIMEOUT, which is 2, gives "VkResult 2".
        return fmt::format("VkResult {}", static_cast<int>(result));
    }
}

Result<std::shared_ptr<VulkanDevice>> VulkanDevice::create(SDL_Window* window) {
    // Held by the shared_ptr from the start, so an early return below runs the destructor on the
    // partly built object.
    std::shared_ptr<VulkanDevice> device(new VulkanDevice());
    if (Status s = device->create_instance(window); !s) return make_error(s.error());
    if (Status s = device->pick_physical(window); !s) return make_error(s.error());
    if (Status s = device->create_device(); !s) return make_error(s.error());
    if (Status s = device->create_shared_objects(); !s) return make_error(s.error());
    return device;
}

VulkanDevice::~VulkanDevice() {
    if (device_ != VK_NULL_HANDLE) {
        // Vulkan forbids destroying objects that submitted work still uses, so the queue is
        // drained first. The device goes after everything created from it.
        vkDeviceWaitIdle(device_);
        if (upload_pool_ != VK_NULL_HANDLE) vkDestroyCommandPool(device_, upload_pool_, nullptr);
        if (sampler_ != VK_NULL_HANDLE) vkDestroySampler(device_, sampler_, nullptr);
        if (texture_layout_ != VK_NULL_HANDLE)
            vkDestroyDescriptorSetLayout(device_, texture_layout_, nullptr);
        if (descriptor_pool_ != VK_NULL_HANDLE) vkDestroyDescriptorPool(device_, descriptor_pool_, nullptr);
        vkDestroyDevice(device_, nullptr);
    }
    // Outside the device block because pick_physical or create_device can fail when only the
    // instance exists. It goes last, as the device was made from it.
    if (instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
}

Status VulkanDevice::create_instance(SDL_Window* window) {
    unsigned count = 0;
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr))
        return make_error(fmt::format("extensions Vulkan de SDL inconnues : {}", SDL_GetError()));
    // Filled by the second call with pointers to extension names; the vector has to live until
    // vkCreateInstance has read it.
    std::vector<const char*> extensions(count);
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, extensions.data()))
        return make_error(fmt::format("extensions Vulkan de SDL inconnues : {}", SDL_GetError()));
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "Tavirex";
    app.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = count;
    info.ppEnabledExtensionNames = extensions.data();
    if (VkResult r = vkCreateInstance(&info, nullptr, &instance_); r != VK_SUCCESS) {
        // The handle's content is not defined after a failure, and the destructor would try to
        // destroy anything other than null.
        instance_ = VK_NULL_HANDLE;
        return vk_error("vkCreateInstance", r);
    }
    return {};
}

Status VulkanDevice::pick_physical(SDL_Window* window) {
    // A surface of the first window, only to ask which device can present to the display.
    VkSurfaceKHR probe = VK_NULL_HANDLE;
    if (!SDL_Vulkan_CreateSurface(window, instance_, &probe))
        return make_error(fmt::format("surface Vulkan impossible : {}", SDL_GetError()));
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance_, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance_, &count, devices.data());
    // Above every value of device_rank, so the first device that passes the checks is taken
    // whatever its type.
    int best_rank = 1000;
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        const int rank = device_rank(properties.deviceType);
        // Only a strictly better rank replaces the choice, so the first of equals wins: an
        // integrated device (1) followed by two discrete ones (0) ends on the first discrete one,
        // provided it can present.
        if (rank >= best_rank || !has_swapchain(candidate)) continue;
        const std::optional<std::uint32_t> family = present_family(candidate, probe);
        if (!family) continue;
        best_rank = rank;
        // Device, family and name are stored together: a family index means something only for the
        // device it was read from.
        physical_ = candidate;
        queue_family_ = *family;
        device_name_ = properties.deviceName;
    }
    // Released before the result is checked, so both outcomes free it while its instance still
    // exists.
    vkDestroySurfaceKHR(instance_, probe, nullptr);
    if (physical_ == VK_NULL_HANDLE)
        return make_error(fmt::format("aucun périphérique Vulkan ne peut afficher ({} trouvé(s))", count));
    return {};
}

Status VulkanDevice::create_device() {
    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{};
    queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    queue.queueFamilyIndex = queue_family_;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    // An extension has to be enabled on the device as well as supported by it; has_swapchain made
    // sure of the support during the choice.
    const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    VkDeviceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = extensions;
    if (VkResult r = vkCreateDevice(physical_, &info, nullptr, &device_); r != VK_SUCCESS) {
        device_ = VK_NULL_HANDLE;
        return vk_error("vkCreateDevice", r);
    }
    // Index 0 is the only one, since one queue was requested. The queue belongs to the device and
    // is not destroyed separately.
    vkGetDeviceQueue(device_, queue_family_, 0, &queue_);
    return {};
}

Status VulkanDevice::create_shared_objects() {
    // Each set of texture_layout_ holds one sampler descriptor, so 256 descriptors are just enough
    // for 256 such sets.
    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kMaxDescriptorSets};
    VkDescriptorPoolCreateInfo pool{};
    pool.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    // Lets a single set be handed back when its texture goes; without this flag sets could only be
    // released by resetting the whole pool.
    pool.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pool.maxSets = kMaxDescriptorSets;
    pool.poolSizeCount = 1;
    pool.pPoolSizes = &size;
    if (VkResult r = vkCreateDescriptorPool(device_, &pool, nullptr, &descriptor_pool_); r != VK_SUCCESS) {
        descriptor_pool_ = VK_NULL_HANDLE;
        return vk_error("vkCreateDescriptorPool", r);
    }

    // The binding number stays 0 from the zero initialisation, and only the fragment stage may
    // read the texture.
    VkDescriptorSetLayoutBinding binding{};
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = 1;
    binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    VkDescriptorSetLayoutCreateInfo layout{};
    layout.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    layout.bindingCount = 1;
    layout.pBindings = &binding;
    if (VkResult r = vkCreateDescriptorSetLayout(device_, &layout, nullptr, &texture_layout_);
        r != VK_SUCCESS) {
        texture_layout_ = VK_NULL_HANDLE;
        return vk_error("vkCreateDescriptorSetLayout", r);
    }

    VkSamplerCreateInfo sampler{};
    sampler.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    sampler.magFilter = VK_FILTER_LINEAR;
    sampler.minFilter = VK_FILTER_LINEAR;
    sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    // Linear filtering at a border then repeats the edge pixel instead of blending in the opposite
    // side of the texture.
    sampler.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sampler.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sampler.maxLod = 0.25f; // one level: the same picture as the OpenGL renderer's unmipmapped textures
    if (VkResult r = vkCreateSampler(device_, &sampler, nullptr, &sampler_); r != VK_SUCCESS) {
        sampler_ = VK_NULL_HANDLE;
        return vk_error("vkCreateSampler", r);
    }

    VkCommandPoolCreateInfo commands{};
    commands.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Lets one command buffer be reset and recorded again without resetting the whole pool.
    commands.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // Buffers from this pool can only be submitted to a queue of the same family, which queue_ is.
    commands.queueFamilyIndex = queue_family_;
    if (VkResult r = vkCreateCommandPool(device_, &commands, nullptr, &upload_pool_); r != VK_SUCCESS) {
        upload_pool_ = VK_NULL_HANDLE;
        return vk_error("vkCreateCommandPool", r);
    }
    return {};
}

std::optional<std::uint32_t> VulkanDevice::memory_type(std::uint32_t type_bits,
                                                       VkMemoryPropertyFlags properties) const {
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(physical_, &memory);
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        // Bit i of `type_bits` allows memory type i, and the type must have all the requested
        // flags, though it may have more. With `type_bits` 6, types 1 and 2 are allowed; if only
        // type 2 has the flags, 2 is returned. No match gives nullopt, which the caller has to
        // handle.
        if ((type_bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & properties) == properties)
            return i;
    }
    return std::nullopt;
}

} // namespace tavirex::shell
